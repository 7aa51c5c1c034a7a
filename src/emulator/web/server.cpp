/*
 * Runs the HTTP server that lets a browser watch and control the emulator. Start binds on the
 * caller's thread, so a failure can be reported, then serves from thread_; each request passes the
 * Host and Origin checks before its route reads or changes the model. Event requests hold a worker
 * thread and draw on hub_, which the handlers share. Stop therefore ends the streams first and
 * destroys the hub last.
 */
#include "emulator/web/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>

#include "emulator/web/assets.h"
#include "emulator/web/event_hub.h"
#include "emulator/web/own_host.h"
#include "emulator/web/page_json.h"

namespace zvx::emulator::web {

namespace {

// Every event stream holds a thread: enough for the most streams and as
// many requests beside them.
constexpr std::size_t kThreads = 2 * std::size_t{EventHub::kMostStreams};
// 268435456 bytes: ReadFile holds the whole file in memory, so a larger one is refused.
constexpr std::size_t kMostFileBytes = 256 << 20;

// A whole decimal number that fits, else nothing.
template <typename T>
std::optional<T> Number(const std::string& text) {
  T value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check refuses "12a", and a number too large for T comes back as an error. A minus sign
  // is taken only when T is signed.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The file the model names, opened as it is (never through a link).
bool ReadFile(const std::string& path, std::string* out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  // Checked on the open descriptor, not the path, so the file tested is the one read even if the
  // path is replaced meanwhile.
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::size_t>(st.st_size) <= kMostFileBytes;
  if (ok) {
    out->resize(static_cast<std::size_t>(st.st_size));
    std::size_t at = 0;
    while (at < out->size()) {
      const ssize_t n = ::read(fd, out->data() + at, out->size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<std::size_t>(n);
    }
    // A file that shrank after fstat gives only the bytes read, without a tail of zeros.
    out->resize(at);
  }
  ::close(fd);
  return ok;
}

void Refuse(httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content(why + "\n", "text/plain; charset=utf-8");
}

}  // namespace

bool Loopback(const std::string& host) {
  in_addr v4{};
  in6_addr v6{};
  if (::inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  if (::inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return host == "localhost";
}

Server::Server(Emulator& model) : model_(model) {}

Server::~Server() { Stop(); }

bool Server::Start(const Address& address, std::string* error) {
  // Not to be called while the server runs: replacing hub_ would destroy the one its handlers use.
  // After Stop, both objects are made anew.
  hub_ = std::make_unique<EventHub>(model_);
  http_ = std::make_unique<httplib::Server>();
  host_ = address.host;
  // Not cpp-httplib's SO_REUSEPORT: a port another server listens on is
  // refused, not shared with it.
  http_->set_socket_options([](int sock) {
    const int yes = 1;
    ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http_->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  // An idle connection kept open delays the end by no more than this.
  http_->set_keep_alive_timeout(1);
  // 65536 bytes; the POST routes below read nothing from a body.
  http_->set_payload_max_length(64 << 10);
  // The routes are set before the thread starts, so no request can arrive while they are being
  // added.
  Route();
  // Cleared so that a failure which sets no errno is not reported with an older call's error.
  errno = 0;
  port_ = address.port == 0 ? http_->bind_to_any_port(address.host)
                            : (http_->bind_to_port(address.host, address.port) ? address.port : -1);
  // Here port_ becomes the real port even when 0 was asked for; OwnHost needs it, as a browser's
  // Host header carries that number.
  if (port_ <= 0) {
    *error = "--http " + address.host + ":" + std::to_string(address.port) + ": cannot listen" +
             (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
    http_.reset();
    hub_.reset();
    return false;
  }
  // host_ and port_ are final by now, so the handlers read them without a lock.
  thread_ = std::thread([this] { http_->listen_after_bind(); });
  // stop() does nothing to a server not yet running: Stop waits for this.
  while (!http_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void Server::Stop() {
  // Never started, failed to start or already stopped: nothing to do, so the destructor may call
  // this after an explicit Stop.
  if (!http_) return;
  // Must come before the join: an event stream goes on until its client leaves or the hub ends,
  // and its worker would keep the thread from finishing.
  hub_->End();
  http_->stop();
  if (thread_.joinable()) thread_.join();
  // The server goes before the hub, since the handlers and open streams it holds refer to the hub.
  http_.reset();
  hub_.reset();
}

void Server::Route() {
  using httplib::Request;
  using httplib::Response;
  using Handled = httplib::Server::HandlerResponse;
  // The page has no login: only requests that name this server, and
  // changes only from its own page.
  http_->set_pre_routing_handler([this](const Request& req, Response& res) {
    // A missing Host reads as an empty string, which OwnHost refuses. Handled sends the refusal as
    // it stands; Unhandled lets the request go on to its route.
    const std::string host = req.get_header_value("Host");
    if (!OwnHost(host, host_, port_)) {
      Refuse(res, 403, "this server is not " + host);
      return Handled::Handled;
    }
    // GET and HEAD need no Origin because the routes they reach change nothing in the model; a new
    // route that does must use another method.
    if (req.method != "GET" && req.method != "HEAD" &&
        !OwnOrigin(req.get_header_value("Origin"), host)) {
      Refuse(res, 403, "changes are taken from this server's own page alone");
      return Handled::Handled;
    }
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; img-src 'self' data:; frame-ancestors 'none'");
    res.set_header("Cache-Control", "no-store");
    return Handled::Unhandled;
  });

  for (const Asset& a : Assets()) {
    // The captured copy holds views only, so the bytes behind them must last as long as the
    // server.
    http_->Get(std::string(a.path), [a](const Request&, Response& res) {
      res.set_content(a.body.data(), a.body.size(), std::string(a.type));
    });
  }
  http_->Get("/api/printers", [this](const Request&, Response& res) {
    res.set_content(PrintersJson(model_.Printers()), "application/json");
  });
  http_->Get("/api/labels", [this](const Request& req, Response& res) {
    long long after = 0;
    std::size_t limit = Emulator::kKeptLabels;
    if (req.has_param("after")) {
      const auto n = Number<long long>(req.get_param_value("after"));
      if (!n) return Refuse(res, 400, "after: not a label's id");
      after = *n;
    }
    if (req.has_param("limit")) {
      const auto n = Number<std::size_t>(req.get_param_value("limit"));
      if (!n || *n == 0) return Refuse(res, 400, "limit: not a number of labels from 1");
      limit = *n;
    }
    // With 10 labels and a limit of 3, the first 7 are erased and the last 3 sent in their order.
    std::vector<Label> labels = model_.Labels(after);
    // The newest of them.
    if (labels.size() > limit)
      labels.erase(labels.begin(), labels.end() - static_cast<std::ptrdiff_t>(limit));
    res.set_content(LabelsJson(labels), "application/json");
  });
  // A picture by the label's id alone; the file is the one the model names.
  http_->Get(R"(/labels/(\d+)\.png)", [this](const Request& req, Response& res) {
    // The pattern allows any number of digits; an id too large for a long long gives nothing here
    // and ends as a 404, like an unknown label or one without a picture.
    const auto id = Number<long long>(req.matches[1]);
    const auto label = id ? model_.FindLabel(*id) : std::nullopt;
    std::string png;
    if (!label || label->png.empty() || !ReadFile(label->png, &png))
      return Refuse(res, 404, "no such label");
    res.set_content(png, "image/png");
  });
  http_->Get("/api/events", [this](const Request&, Response& res) {
    // The provider below shares ownership of the stream, so its place among kMostStreams is given
    // back when the server drops the response, however the connection ended.
    std::shared_ptr<EventHub::Stream> stream = hub_->Open();
    if (!stream) return Refuse(res, 503, "too many pages open");
    res.set_chunked_content_provider(
        "text/event-stream",
        [stream](std::size_t, httplib::DataSink& sink) { return stream->Next(sink); });
  });
  http_->Post("/api/clear", [this](const Request&, Response& res) {
    // Cleared before the event is posted, so a page that reads the labels on hearing it does not
    // get the old ones.
    model_.Clear();
    hub_->Post("cleared", "{}");
    res.status = 204;
  });
  http_->Post(R"(/api/printers/(\d+)/(pause|resume))", [this](const Request& req, Response& res) {
    // A number too large for an int is answered like an unknown printer. The pattern lets only the
    // two words through, so anything but "pause" is "resume".
    const auto n = Number<int>(req.matches[1]);
    const bool pause = req.matches[2] == "pause";
    if (!n || !(pause ? model_.Pause(*n) : model_.Resume(*n)))
      return Refuse(res, 404, "no such printer");
    res.status = 204;
  });
}

}  // namespace zvx::emulator::web
