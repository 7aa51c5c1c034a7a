/*
 * Builds the two callbacks that run the page: start parses the address, puts a new Server on the
 * model into a shared slot and publishes its URL, while stop empties that slot. A Server whose
 * Start fails stays there until stop or the next start that parses.
 */
#include "emulator/web/web_page.h"

#include <cstdio>
#include <memory>

#include "emulator/web/server.h"

namespace zvx::emulator::web {

WebPage MakeWebPage() {
  auto server = std::make_shared<std::unique_ptr<Server>>();
  WebPage page;
  page.start = [server](Emulator& model, const std::string& text, std::string* error) {
    Address address;
    if (!ParseAddress(text, &address, error)) return false;
    *server = std::make_unique<Server>(model);
    if (!(*server)->Start(address, error)) return false;
    // A colon marks an IPv6 host, which a URL needs in brackets: ::1 becomes [::1].
    const std::string host =
        address.host.find(':') != std::string::npos ? "[" + address.host + "]" : address.host;
    const std::string url = "http://" + host + ":" + std::to_string((*server)->Port()) + "/";
    if (!Loopback(address.host))
      std::fprintf(stderr,
                   "zvxlab emulate: warning: the web page at %s has no login: whoever reaches "
                   "that address sees the labels and can clear them and pause the printers\n",
                   url.c_str());
    model.Publish({"web", 0, 0, "web page on " + url, {{"event", "web"}, {"url", url}}});
    return true;
  };
  page.stop = [server] { server->reset(); };
  return page;
}

}  // namespace zvx::emulator::web
