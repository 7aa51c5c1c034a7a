/*
 * Turns the bytes of a printer's connections into stored labels and events. Open starts a raw
 * file; Feed writes to it, adds the bytes to the line window and passes them to the session, which
 * calls Stored for a completed label. Stored writes the PNG and the JSON report and gives the
 * label to the model. The session, line window and label count outlast a connection, so label
 * numbers run on over the next one. A file that cannot be written is told as a "problem" and the
 * interpreting goes on.
 */
#include "emulator/printer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "preview/encode.h"
#include "preview/output_file.h"
#include "preview/report.h"

namespace zvx::emulator {

namespace {

// Pads the number to six digits: an empty prefix, 12 and "png" give "/000012.png" under the
// directory. Larger numbers simply get longer.
std::string Numbered(const std::string& directory, const char* prefix, long long n,
                     const char* extension) {
  char name[64];
  std::snprintf(name, sizeof name, "/%s%06lld.%s", prefix, n, extension);
  return directory + name;
}

nlohmann::json NotesJson(const std::vector<preview::Note>& notes, std::size_t most) {
  nlohmann::json out = nlohmann::json::array();
  for (std::size_t i = 0; i < notes.size() && i < most; ++i)
    out.push_back({{"line", notes[i].line}, {"text", notes[i].text}});
  return out;
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
  preview::OutputFile file;
  if (!file.Create(path, error)) return false;
  std::fwrite(text.data(), 1, text.size(), file.Stream());
  return file.Commit(error);
}

}  // namespace

Printer::Printer(Emulator& model, int number, std::string directory)
    : model_(model),
      number_(number),
      directory_(std::move(directory)),
      session_(std::make_unique<preview::Session>(
          [this](const preview::Image& image, const preview::PrintedLabel& printed) {
            Stored(image, printed);
          })) {}

Printer::~Printer() {
  if (raw_ >= 0) ::close(raw_);
}

void Printer::Tell(const std::string& kind, const std::string& text, nlohmann::json data) {
  std::string line = "printer " + std::to_string(number_);
  // The default `data` is a JSON null, which the first assignment by key turns into an object.
  data["event"] = kind;
  data["printer"] = number_;
  if (open_) {
    line += " connection " + std::to_string(connection_);
    data["connection"] = connection_;
  }
  model_.Publish({kind, number_, 0, line + ": " + text, std::move(data)});
}

void Printer::Open(const std::string& peer) {
  ++connection_;
  open_ = true;
  connectionBytes_ = 0;
  rawPath_ = Numbered(directory_, "connection-", connection_, "raw");
  // A new file, never one that stands there or a link.
  raw_ = ::open(rawPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  // Saved at once, since the calls before the message below may change errno.
  const int why = errno;
  model_.Update(number_, [](PrinterStatus& s) {
    ++s.connections;
    s.connected = true;
  });
  Tell("connection", "from " + peer + ", kept in " + rawPath_, {{"from", peer}, {"raw", rawPath_}});
  if (raw_ < 0) {
    Tell("problem", "cannot keep the bytes: " + rawPath_ + ": " + std::strerror(why));
  }
}

void Printer::Feed(std::span<const std::uint8_t> bytes) {
  connectionBytes_ += static_cast<long long>(bytes.size());
  model_.Update(number_,
                [&](PrinterStatus& s) { s.bytes += static_cast<long long>(bytes.size()); });
  if (raw_ >= 0) {
    for (std::size_t at = 0; at < bytes.size();) {
      // A write may take only part of the bytes, so the loop goes on from where it ended.
      const ssize_t n = ::write(raw_, bytes.data() + at, bytes.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write of 0 bytes sets no errno, so a full disk is reported in its place.
        const int why = n < 0 ? errno : ENOSPC;
        Tell("problem", "cannot keep the bytes: " + rawPath_ + ": " + std::strerror(why));
        ::close(raw_);
        // Ends the raw copy for this connection only; its bytes are still interpreted, and the
        // next Open tries a new file.
        raw_ = -1;
        break;
      }
      at += static_cast<std::size_t>(n);
    }
  }
  // Must come before the session gets the bytes: Stored runs inside its Feed and reads the label's
  // lines from this window.
  lines_.Append(bytes);
  try {
    session_->Feed(bytes);
  } catch (const std::bad_alloc&) {
    // The session drops what it holds itself; this is a label's file or
    // report that could not be made.
    Tell("problem", "out of memory while storing a label");
  }
}

void Printer::Close(const std::string& how) {
  // Told while open_ is still true, so that this message and "closed" both carry the connection's
  // number.
  Unread();
  Tell("closed", how + " after " + std::to_string(connectionBytes_) + " bytes",
       {{"how", how}, {"bytes", connectionBytes_}});
  if (raw_ >= 0) ::close(raw_);
  raw_ = -1;
  open_ = false;
  model_.Update(number_, [](PrinterStatus& s) { s.connected = false; });
}

// Tells the warnings not tied to a printed label that came since the last
// time: what the printer could not read.
void Printer::Unread() {
  std::vector<preview::Note> fresh;
  for (const preview::Note& n : session_->PendingWarnings())
    if (n.line > toldLine_) fresh.push_back(n);
  if (fresh.empty()) return;
  toldLine_ = fresh.back().line;
  Tell("unread",
       std::to_string(fresh.size()) + " warnings with no label printed, first: line " +
           std::to_string(fresh.front().line) + ": " + fresh.front().text,
       {{"count", fresh.size()}, {"warnings", NotesJson(fresh, 100)}});
}

void Printer::Stored(const preview::Image& image, const preview::PrintedLabel& printed) {
  // Counts up even if a file then fails, so the PNG and JSON of one label share a number that no
  // other label of this printer gets.
  const long long number = ++labels_;
  const std::string png = Numbered(directory_, "", number, "png");
  const std::string json = Numbered(directory_, "", number, "json");
  std::string error;
  Label label;
  label.printer = number_;
  label.number = number;
  label.connection = connection_;
  label.width = printed.info.width;
  label.height = printed.info.height;
  label.copies = printed.info.copies;
  label.warnings = static_cast<int>(printed.warnings.size());
  const int first = printed.firstLine, last = printed.lastLine;
  label.commands = lines_.Lines(first, last);
  lines_.DropBefore(last + 1);
  // Warnings up to the label's last line count as told, so Unread passes over them; the maximum
  // keeps the mark from moving back.
  toldLine_ = std::max(toldLine_, last);
  if (preview::WriteFile({&image}, preview::Format::kPng, preview::Page{}, png, &error)) {
    label.png = png;
  } else {
    Tell("problem", "label " + std::to_string(number) + ": " + error);
  }
  preview::Report report;
  report.labels.push_back(printed.info);
  // Empty if the PNG failed, so the report names no file that was not written.
  report.labels.back().file = label.png;
  report.warnings = printed.warnings;
  report.approximations = printed.approximations;
  report.noEffect = printed.noEffect;
  report.listings = printed.listings;
  label.report = preview::FormatJson(report);
  if (WriteText(json, label.report, &error)) {
    label.json = json;
  } else {
    Tell("problem", "label " + std::to_string(number) + ": " + error);
  }
  char text[160];
  // Only the short, bounded part is formatted here; the path, of any length, is appended as a
  // string below.
  std::snprintf(text, sizeof text, "printer %d label %lld: %dx%d dots, %d cop%s, %d warning%s -> ",
                number_, number, label.width, label.height, label.copies,
                label.copies == 1 ? "y" : "ies", label.warnings, label.warnings == 1 ? "" : "s");
  // Built before the label is moved away, as it reads the label's fields. The label id stays 0
  // until AddLabel fills it in.
  Event event{"label",
              number_,
              0,
              text + (label.png.empty() ? std::string("(not written)") : png),
              {{"event", "label"},
               {"printer", number_},
               {"label", number},
               {"connection", connection_},
               {"width", label.width},
               {"height", label.height},
               {"copies", label.copies},
               {"warnings", label.warnings},
               {"lines", {first, last}},
               {"png", label.png},
               {"json", label.json}}};
  model_.AddLabel(std::move(label), std::move(event));
}

}  // namespace zvx::emulator
