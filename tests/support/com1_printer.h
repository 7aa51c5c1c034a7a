// The printer's end of COM1 for the serial tests. Linux: a pseudo-terminal
// made for the test, its slave given to the library as COM1 (ZVXLAB_COM1).
// Windows (the Wine test prefix): the pty that tests/wine/ptyhold.py holds as
// COM1, which publishes the line settings and logs what arrives in files of
// the build directory.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace zvx::test {

class Com1Printer {
 public:
  Com1Printer();
  ~Com1Printer();
  Com1Printer(const Com1Printer&) = delete;
  Com1Printer& operator=(const Com1Printer&) = delete;

  // False when COM1 is not the test's (the test is then skipped).
  bool Available() const;
  // The line settings as the printer's end sees them, one line:
  // "speed=9600 csize=8 parenb=0 cstopb=0 crtscts=0 ixon=0 opost=0 icanon=0 echo=0\n".
  std::string Line() const;
  // The bytes that arrived since it was made, once there are `n` (or fewer
  // after a few seconds).
  std::string Received(std::size_t n);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace zvx::test
