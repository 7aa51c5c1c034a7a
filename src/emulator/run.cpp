#include "emulator/run.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "emulator/address.h"
#include "emulator/faults.h"
#include "emulator/port.h"
#include "emulator/printer.h"

namespace zvx::emulator {

namespace {

int Refuse(const std::string& message) {
  std::fprintf(stderr, "zvxlab emulate: %s\n", message.c_str());
  return 2;
}

// The faults of each of `count` printers, the serial one (if any) last.
bool FaultsOf(const Config& config, int count, std::vector<Faults>* faults, std::string* error) {
  faults->assign(static_cast<std::size_t>(count), {});
  for (const std::string& text : config.faults) {
    FaultSpec spec;
    if (!ParseFault(text, &spec, error)) return false;
    if (spec.printer > count) {
      *error = text + ": there is no printer " + std::to_string(spec.printer);
      return false;
    }
    for (int p = 1; p <= count; ++p) {
      if (spec.printer != 0 && spec.printer != p) continue;
      const bool serial = config.serial && p == count;
      if (serial && !OnSerialLine(spec.name)) {
        if (spec.printer == 0) continue;  // given to every printer: the TCP ones take it
        *error = text + ": a serial line cannot be closed or refuse; " + spec.name +
                 " is a fault of a TCP printer";
        return false;
      }
      Apply(spec, &(*faults)[static_cast<std::size_t>(p - 1)]);
    }
  }
  return true;
}

// The label directory: --out (made if missing), else a fresh one.
bool MakeDirectory(const std::string& out, std::string* made, std::string* error) {
  if (out.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zvxlab-emulate-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
      *error = pattern + ": " + std::strerror(errno);
      return false;
    }
    *made = pattern;
    return true;
  }
  if (::mkdir(out.c_str(), 0755) != 0 && errno != EEXIST) {
    *error = out + ": " + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::stat(out.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = out + ": not a directory";
    return false;
  }
  // Named absolutely, so that the paths printed serve from anywhere.
  char absolute[PATH_MAX];
  *made = ::realpath(out.c_str(), absolute) ? absolute : out;
  return true;
}

// Each event a line on stdout, as text or as one JSON object. What the
// stream's bytes put in a text (a warning quoting a line) is shown as it
// can be: a control byte or a byte above 126 as \xNN in the text, and as
// U+FFFD in JSON where it is no UTF-8.
class Console {
 public:
  explicit Console(bool json) : json_(json) {}
  void operator()(const Event& e) const {
    std::string line;
    if (json_) {
      line = e.data.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    } else {
      for (const unsigned char c : e.text) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X", c);
        line += c < 0x20 || c > 0x7E ? hex : std::string(1, static_cast<char>(c));
      }
    }
    std::fprintf(stdout, "%s\n", line.c_str());
    std::fflush(stdout);
  }

 private:
  bool json_;
};

}  // namespace

int Run(const Config& config, const WebPage& web) {
  std::vector<Address> tcp;
  for (const std::string& text : config.tcp) {
    Address a;
    std::string error;
    if (!ParseAddress(text, &a, &error)) return Refuse("--tcp " + error);
    tcp.push_back(a);
  }
  if (tcp.empty() && !config.serial) tcp.push_back({"127.0.0.1", 9100});
  if (config.baud != 0 && !config.serial) return Refuse("--baud paces the --serial line");
  Address http;
  if (!config.http.empty()) {
    std::string error;
    if (!ParseAddress(config.http, &http, &error)) return Refuse("--http " + error);
    if (!web.start) return Refuse("--http: this build has no web page");
  }
  const int count = static_cast<int>(tcp.size()) + (config.serial ? 1 : 0);
  std::vector<Faults> faults;
  if (std::string error; !FaultsOf(config, count, &faults, &error))
    return Refuse("--fault " + error);

  // Blocked before any thread starts, so that every thread inherits it and
  // the signals wait for sigwait below; a closed stdout is a failed write.
  sigset_t ending;
  sigemptyset(&ending);
  sigaddset(&ending, SIGINT);
  sigaddset(&ending, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &ending, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  std::vector<std::unique_ptr<Port>> ports;
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i) {
    std::string error;
    ports.push_back(i < tcp.size() ? MakeTcpPort(tcp[i], faults[i], &error)
                                   : MakeSerialPort(config.baud, faults[i], &error));
    if (!ports.back()) return Refuse(error);
  }
  std::string directory, error;
  if (!MakeDirectory(config.out, &directory, &error)) return Refuse(error);
  for (int p = 1; p <= count; ++p) {
    // Each printer's own folder, new: the files of an earlier run stay as they are.
    const std::string folder = directory + "/p" + std::to_string(p);
    if (::mkdir(folder.c_str(), 0755) != 0)
      return Refuse(folder + ": " + std::strerror(errno) +
                    (errno == EEXIST ? " (an earlier run's: name another --out)" : ""));
  }

  Emulator model(directory);
  model.Subscribe(Console(config.json));
  std::vector<std::unique_ptr<Printer>> printers;
  model.Publish({"directory",
                 0,
                 0,
                 "labels in " + directory,
                 {{"event", "directory"}, {"directory", directory}}});
  for (int p = 1; p <= count; ++p) {
    Port& port = *ports[static_cast<std::size_t>(p - 1)];
    const PrinterStatus status = port.Status();
    model.AddPrinter(status, [&port] { port.Wake(); });
    printers.push_back(std::make_unique<Printer>(model, p, directory + "/p" + std::to_string(p)));
    std::string text = "printer " + std::to_string(p) + ": ";
    if (status.kind == "tcp") {
      text += (status.faultState.empty() ? "listening on " : "refusing connections on ") +
              status.address;
    } else {
      text += "serial line " + status.address + " (ZVXLAB_COM1=" + status.address + ")";
      if (config.baud) text += ", " + std::to_string(config.baud) + " baud";
    }
    if (!status.faults.empty()) text += ", faults " + status.faults;
    model.Publish({"printer",
                   p,
                   0,
                   text,
                   {{"event", "printer"},
                    {"printer", p},
                    {"kind", status.kind},
                    {"address", status.address},
                    {"faults", status.faults}}});
  }
  if (!config.http.empty() && !web.start(model, config.http, &error)) return Refuse(error);

  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < ports.size(); ++i)
    threads.emplace_back([&, i] {
      // What the thread cannot go on from (no memory for its buffers) ends
      // this printer alone, said on the console, or on stderr when even
      // that finds no memory: nothing leaves the thread, which would end the
      // whole emulator.
      try {
        ports[i]->Run(*printers[i], model);
      } catch (const std::exception& e) {
        try {
          printers[i]->Tell("problem", std::string("stopped: ") + e.what());
        } catch (const std::exception&) {
          std::fprintf(stderr, "zvxlab emulate: printer %zu stopped: %s\n", i + 1, e.what());
        }
      }
    });
  model.Publish({"ready", 0, 0, "ready: Ctrl-C or SIGTERM ends", {{"event", "ready"}}});

  int signal = 0;
  while (sigwait(&ending, &signal) != 0) {
  }
  if (web.stop && !config.http.empty()) web.stop();
  for (const auto& port : ports) port->Stop();
  for (std::thread& t : threads) t.join();
  long long labels = 0;
  for (const PrinterStatus& s : model.Printers()) labels += s.labels;
  model.Publish({"stopped",
                 0,
                 0,
                 std::string("stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + ": " +
                     std::to_string(labels) + " labels",
                 {{"event", "stopped"}, {"labels", labels}}});
  return 0;
}

}  // namespace zvx::emulator
