// The web page's server on 127.0.0.1, through cpp-httplib's client: what it
// serves and refuses (files by a label's id alone, changes from its own
// origin alone, requests that name it alone), its events, and its end.
#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "emulator/web/event_hub.h"
#include "emulator/web/own_host.h"
#include "emulator/web/page_json.h"
#include "emulator/web/server.h"
#include "support/capture.h"

namespace zvx::test {
namespace {

using emulator::web::OwnHost;
using emulator::web::OwnOrigin;
namespace fs = std::filesystem;

TEST(WebOwnHostTest, OnlyThisServersNamesAndPortAndItsOwnOrigin) {
  const struct {
    const char* host;
    const char* named;
    int port;
    bool own;
  } kHosts[] = {
      {"127.0.0.1:8080", "127.0.0.1", 8080, true},
      {"localhost:8080", "127.0.0.1", 8080, true},
      {"LocalHost:8080", "127.0.0.1", 8080, true},
      {"[::1]:8080", "::1", 8080, true},
      {"192.0.2.7:8080", "0.0.0.0", 8080, true},  // an address is no name to rebind
      {"labelhost:8080", "labelhost", 8080, true},
      {"127.0.0.1:80", "127.0.0.1", 80, true},
      {"127.0.0.1", "127.0.0.1", 80, true},
      {"127.0.0.1", "127.0.0.1", 8080, false},
      {"127.0.0.1:8081", "127.0.0.1", 8080, false},
      {"elsewhere:8080", "127.0.0.1", 8080, false},
      {"localhost.elsewhere:8080", "127.0.0.1", 8080, false},
      {"[::1]", "::1", 8080, false},
      {"", "127.0.0.1", 8080, false},
      {":8080", "127.0.0.1", 8080, false},
  };
  for (const auto& c : kHosts)
    EXPECT_EQ(OwnHost(c.host, c.named, c.port), c.own) << c.host << " at " << c.named;
  EXPECT_TRUE(OwnOrigin("http://127.0.0.1:8080", "127.0.0.1:8080"));
  EXPECT_TRUE(OwnOrigin("http://LOCALHOST:8080", "localhost:8080"));
  for (const char* origin : {"", "null", "http://127.0.0.1:8081", "https://127.0.0.1:8080",
                             "http://elsewhere", "http://127.0.0.1:8080/"})
    EXPECT_FALSE(OwnOrigin(origin, "127.0.0.1:8080")) << origin;
}

// A model with one printer and two labels, the second with no picture, and
// its server on a free port of 127.0.0.1.
class WebServerTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    model_ = std::make_unique<emulator::Emulator>(Dir().string());
    emulator::PrinterStatus status;
    status.kind = "tcp";
    status.address = "127.0.0.1:9100";
    model_->AddPrinter(status, nullptr);
    WriteFileBytes(Dir() / "000001.png", kPicture);
    AddLabel((Dir() / "000001.png").string());
    AddLabel("");
    server_ = std::make_unique<emulator::web::Server>(*model_);
    std::string error;
    ASSERT_TRUE(server_->Start({"127.0.0.1", 0}, &error)) << error;
    own_ = "127.0.0.1:" + std::to_string(server_->Port());
  }
  void TearDown() override {
    server_.reset();
    TempDirTest::TearDown();
  }
  void AddLabel(const std::string& png, std::string commands = "N\r\nXY\r\nP1\r\n") {
    emulator::Label label;
    label.printer = 1;
    label.number = ++labels_;
    label.width = 8;
    label.height = 4;
    label.png = png;
    label.report = R"({"warnings": [{"line": 3, "text": "unknown command"}]})";
    label.commands = std::move(commands);
    model_->AddLabel(label, {"label", 1, 0, "label", {}});
  }
  httplib::Client Client() {
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_read_timeout(10);
    return client;
  }

  const std::string kPicture = std::string("\x89PNG\r\n\x1a\n", 8) + "not really";
  std::unique_ptr<emulator::Emulator> model_;
  std::unique_ptr<emulator::web::Server> server_;
  std::string own_;  // the Host and, after "http://", the Origin of the page
  long long labels_ = 0;
};

TEST_F(WebServerTest, ServesLabelsByIdAloneAndTakesChangesFromItsOwnPageAlone) {
  const std::string own = "http://" + own_;
  const struct {
    const char* method;
    std::string path;
    httplib::Headers headers;
    int status;
  } kRequests[] = {
      {"GET", "/", {}, 200},
      {"GET", "/page.js", {}, 200},
      {"GET", "/api/printers", {}, 200},
      {"GET", "/labels/1.png", {}, 200},
      // Nothing by a path: a label's number, and one the model has, with a picture.
      {"GET", "/labels/../x", {}, 404},
      {"GET", "/labels/..%2F000001.png", {}, 404},
      {"GET", "/labels/abc.png", {}, 404},
      {"GET", "/labels/999.png", {}, 404},
      {"GET", "/labels/2.png", {}, 404},
      {"GET", "/labels/99999999999999999999999.png", {}, 404},
      {"GET", "/labels/1.png/x", {}, 404},
      {"GET", "/000001.png", {}, 404},
      {"GET", "/api/labels?after=x", {}, 400},
      {"GET", "/api/labels?after=99999999999999999999999", {}, 400},
      {"GET", "/api/labels?limit=0", {}, 400},
      {"GET", "/api/labels?limit=-1", {}, 400},
      // Changes by POST alone, from the page's own origin alone.
      {"GET", "/api/clear", {}, 404},
      {"POST", "/api/clear", {}, 403},
      {"POST", "/api/clear", {{"Origin", "http://elsewhere"}}, 403},
      {"POST", "/api/clear", {{"Origin", own + "1"}}, 403},
      {"POST", "/api/clear", {{"Origin", "null"}}, 403},
      {"POST", "/api/printers/1/pause", {}, 403},
      {"POST", "/api/printers/2/pause", {{"Origin", own}}, 404},
      {"POST", "/api/printers/0/resume", {{"Origin", own}}, 404},
      {"POST", "/api/printers/99999999999/pause", {{"Origin", own}}, 404},
      {"POST", "/api/printers/1/stop", {{"Origin", own}}, 404},
      // A name pointed at this address by someone else's page.
      {"GET", "/api/printers", {{"Host", "elsewhere:" + std::to_string(server_->Port())}}, 403},
      {"GET", "/labels/1.png", {{"Host", "127.0.0.1:1"}}, 403},
  };
  httplib::Client client = Client();
  for (const auto& r : kRequests) {
    SCOPED_TRACE(std::string(r.method) + " " + r.path);
    const httplib::Result res = std::string(r.method) == "GET"
                                    ? client.Get(r.path.c_str(), r.headers)
                                    : client.Post(r.path.c_str(), r.headers, "", "text/plain");
    ASSERT_TRUE(res) << httplib::to_string(res.error());
    EXPECT_EQ(res->status, r.status) << res->body;
  }
  // Refused changes changed nothing.
  EXPECT_EQ(model_->Labels().size(), 2u);
  EXPECT_FALSE(model_->Paused(1));

  const httplib::Result picture = client.Get("/labels/1.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->body, kPicture);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");

  // After an id, or the newest few.
  for (const char* query : {"/api/labels?after=1", "/api/labels?limit=1"}) {
    SCOPED_TRACE(query);
    const httplib::Result after = client.Get(query);
    ASSERT_TRUE(after);
    const nlohmann::json labels = nlohmann::json::parse(after->body);
    ASSERT_EQ(labels.size(), 1u);
    EXPECT_EQ(labels[0]["id"], 2);
    EXPECT_TRUE(labels[0]["picture"].is_null());
    EXPECT_EQ(labels[0]["warnings"][0]["line"], 3);
    EXPECT_EQ(labels[0]["commands"], "N\r\nXY\r\nP1\r\n");
    EXPECT_FALSE(labels[0]["commandsCut"]);
  }
  // A label's commands as far as a page shows them, in JSON whatever their bytes.
  AddLabel("", std::string(emulator::web::kShownCommands, '\xff') + "P1\r\n");
  const nlohmann::json big = nlohmann::json::parse(client.Get("/api/labels?after=2")->body)[0];
  EXPECT_TRUE(big["commandsCut"]);
  EXPECT_EQ(big["commandsBytes"], emulator::web::kShownCommands + 4);
  EXPECT_TRUE(big["commands"].get<std::string>().starts_with("\xEF\xBF\xBD"));  // U+FFFD

  const httplib::Headers origin = {{"Origin", own}};
  ASSERT_TRUE(client.Post("/api/printers/1/pause", origin, "", "text/plain"));
  EXPECT_TRUE(model_->Paused(1));
  EXPECT_TRUE(nlohmann::json::parse(client.Get("/api/printers")->body)[0]["paused"]);
  ASSERT_TRUE(client.Post("/api/printers/1/resume", origin, "", "text/plain"));
  EXPECT_FALSE(model_->Paused(1));
  const httplib::Result cleared = client.Post("/api/clear", origin, "", "text/plain");
  ASSERT_TRUE(cleared);
  EXPECT_EQ(cleared->status, 204);
  EXPECT_TRUE(model_->Labels().empty());
  EXPECT_EQ(client.Get("/labels/1.png")->status, 404);
}

// A client of the event stream on a thread of its own, until the stream ends.
class EventReader {
 public:
  explicit EventReader(int port) {
    thread_ = std::thread([this, port] {
      httplib::Client client("127.0.0.1", port);
      const httplib::Result result =
          client.Get("/api/events", [&](const char* data, std::size_t length) {
            const std::lock_guard lock(mutex_);
            received_.append(data, length);
            cv_.notify_all();
            return true;
          });
      const std::lock_guard lock(mutex_);
      status_ = result ? result->status : -1;
      cv_.notify_all();
    });
  }
  ~EventReader() { thread_.join(); }
  // Whether `what` came within 10 s.
  bool Wait(const std::string& what) {
    std::unique_lock lock(mutex_);
    return cv_.wait_for(lock, std::chrono::seconds(10),
                        [&] { return received_.find(what) != std::string::npos; });
  }
  // The stream's status once it ended (-1: it failed), waited for.
  int Status() {
    std::unique_lock lock(mutex_);
    cv_.wait_for(lock, std::chrono::seconds(10), [&] { return status_ != 0; });
    return status_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  std::string received_;
  int status_ = 0;
  std::thread thread_;
};

TEST_F(WebServerTest, EventsTellLabelsAndPrintersAndEndWhenTheServerStops) {
  std::vector<std::unique_ptr<EventReader>> readers;
  readers.push_back(std::make_unique<EventReader>(server_->Port()));
  EventReader& reader = *readers.front();
  // The printers' status first, then what happens.
  ASSERT_TRUE(reader.Wait("event: printers\ndata: [{"));
  AddLabel("");
  EXPECT_TRUE(reader.Wait("event: label\nid: 3\ndata: {"));
  model_->Pause(1);
  EXPECT_TRUE(reader.Wait("\"paused\":true"));

  // Each stream holds one of the server's threads: beyond the most, one is
  // refused, and other requests are still served.
  while (readers.size() < emulator::web::EventHub::kMostStreams) {
    readers.push_back(std::make_unique<EventReader>(server_->Port()));
    ASSERT_TRUE(readers.back()->Wait("event: printers"));
  }
  EventReader refused(server_->Port());
  EXPECT_EQ(refused.Status(), 503);
  EXPECT_EQ(Client().Get("/api/printers")->status, 200);

  // Stopped with the streams open: each ends, whole.
  server_->Stop();
  for (const auto& r : readers) EXPECT_EQ(r->Status(), 200);
  EXPECT_FALSE(Client().Get("/api/printers"));
}

TEST_F(WebServerTest, APortInUseIsRefusedNotShared) {
  emulator::web::Server second(*model_);
  std::string error;
  EXPECT_FALSE(second.Start({"127.0.0.1", server_->Port()}, &error));
  EXPECT_NE(error.find("cannot listen"), std::string::npos) << error;
}

}  // namespace
}  // namespace zvx::test
