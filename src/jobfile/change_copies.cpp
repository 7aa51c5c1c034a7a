// ChangeCopies: puts a new copy count into a stored job file ("#BD#", "#CP#",
// the count's digits, the rest unchanged). The rewrite goes to "PrnTmp" in the
// current directory, is flushed, and then replaces the source in one step, so
// that at every moment the source path holds either the old job or the whole
// new one. "PrnTmp" is held for this call alone from its creation until it
// has become the job: a second caller in the same directory is refused
// instead of taking it over. Nothing is sent; the connection only lends its
// two buffers.
#include <cstdio>
#include <cstring>

#include "jobfile/markers.h"
#include "module/state_guard.h"
#include "os/file.h"
#include "transport/connection.h"
#include "transport/error_detail.h"
#include "zvxlab.h"
#include "zvxlab_codes.h"

namespace zvx::jobfile {

namespace {

constexpr char kTemporary[] = "PrnTmp";
constexpr std::uint32_t kMarkerSize = 4;
constexpr std::size_t kCountRoom = 16;  // "-2147483648" and its NUL
// The tail after the count is copied by the system where it can (no buffer
// at all); else, or from where that copy stopped, in blocks of this size
// through a buffer made once per call, or without memory for it through the
// connection's buffer.
constexpr std::uint32_t kCopyBlock = 256 * 1024;

// Copies the rest of `source` to the end of `temp`; 0 or a failure code.
int CopyTail(os::File& source, os::File& temp, unsigned char* fallback) {
  if (source.CopyRestTo(temp)) return 0;
  const os::OsApi& api = os::Api();
  auto* block = static_cast<unsigned char*>(api.Alloc(kCopyBlock));
  unsigned char* buf = block ? block : fallback;
  const std::uint32_t size = block ? kCopyBlock : transport::kBufferSize;
  int result = 0;
  for (std::uint32_t got = 0;;) {
    if (source.Read(buf, size, &got) != os::kErrSuccess) {
      result = ZVX_E_FILE_READ;
      break;
    }
    if (got == 0) break;
    if (!temp.WriteAll(buf, got)) {
      result = ZVX_E_TEMP_FILE_WRITE;
      break;
    }
  }
  api.Free(block);
  return result;
}

struct ExpectedMarker {
  int number;
  int missingCode;
};
constexpr ExpectedMarker kHeader[] = {{kMarkerBeginData, ZVX_E_TOO_LONG_OR_NO_JOB_MARKER},
                                      {kMarkerCopies, ZVX_E_NO_COPIES_MARKER}};

bool IsDigit(unsigned char b) { return b >= '0' && b <= '9'; }

// Writes the rewritten job into `temp`; 0 or a failure code. `buf` and `work`
// are the connection's two buffers.
int Rewrite(os::File& source, os::File& temp, int copies, unsigned char* buf, unsigned char* work) {
  for (const ExpectedMarker& m : kHeader) {
    std::uint32_t got = 0;
    if (source.Read(buf, kMarkerSize, &got) != os::kErrSuccess) return ZVX_E_FILE_READ;
    buf[got] = 0;  // a NUL among the bytes read ends the text there
    if (got < kMarkerSize || ClassifyMarker(reinterpret_cast<const char*>(buf)) != m.number) {
      return m.missingCode;
    }
    if (!temp.WriteAll(buf, kMarkerSize)) return ZVX_E_TEMP_FILE_WRITE;
  }
  // The old count's digits are dropped; the byte after them stays.
  unsigned char stop = 0;
  std::uint32_t got = 0;
  do {
    if (source.Read(&stop, 1, &got) != os::kErrSuccess) return ZVX_E_FILE_READ;
  } while (got == 1 && IsDigit(stop));
  auto* count = reinterpret_cast<char*>(work);
  auto length = static_cast<std::uint32_t>(std::snprintf(count, kCountRoom, "%d", copies));
  if (got == 1) work[length++] = stop;
  if (!temp.WriteAll(work, length)) return ZVX_E_TEMP_FILE_WRITE;
  if (int r = CopyTail(source, temp, buf); r != 0) return r;
  return temp.Flush() ? 0 : ZVX_E_TEMP_FILE_WRITE;
}

int ChangeCopiesOf(const char* path, int copies) {
  if (!transport::IsPortOpen()) return ZVX_E_PASS_THROUGH_CLOSED;
  transport::Connection& c = transport::Conn();
  std::memset(c.commandBuffer, 0, transport::kBufferSize);
  std::memset(c.workBuffer, 0, transport::kBufferSize);
  c.sendLength = 0;
  const os::OsApi& api = os::Api();
  os::File source;
  if (!source.Open(path, os::FileMode::kReadExclusive)) {
    api.ReportFailure("ChangeCopies", path, source.Error());
    return ZVX_E_FILE_NOT_OPENED;
  }
  os::File temp;
  if (!temp.Open(kTemporary, os::FileMode::kCreateReadWrite)) {
    api.ReportFailure("ChangeCopies", kTemporary, temp.Error());
    return ZVX_E_TEMP_FILE_NOT_CREATED;
  }
  int result = Rewrite(source, temp, copies, c.commandBuffer, c.workBuffer);
  // Without its markers the job stays as it is, and so does "PrnTmp" (empty,
  // or holding "#BD#").
  if (result == ZVX_E_TOO_LONG_OR_NO_JOB_MARKER || result == ZVX_E_NO_COPIES_MARKER) return result;
  if (result == ZVX_E_FILE_READ) api.ReportFailure("ChangeCopies", path, source.Error());
  if (result == ZVX_E_TEMP_FILE_WRITE) api.ReportFailure("ChangeCopies", kTemporary, temp.Error());
  source.Close();
  // Still open (and so still ours) while it replaces the job.
  if (result == 0) {
    if (const os::Err err = api.ReplaceFile(kTemporary, path); err != os::kErrSuccess) {
      api.ReportFailure("ChangeCopies", path, err);
      result = ZVX_E_JOB_NOT_REPLACED;
    }
  }
  // After a failure the source is intact; the partial rewrite goes.
  if (result != 0) api.DeleteFile(kTemporary);
  return result;
}

}  // namespace

}  // namespace zvx::jobfile

extern "C" ZVX_API int ZVX_CALL ChangeCopies(const char* path, int copies) {
  zvx::module::StateGuard guard;
  // Nothing is recorded; a failure's detail names the file and the reason.
  const int result = zvx::jobfile::ChangeCopiesOf(path, copies);
  return result == 0 ? 0 : zvx::transport::ReportUnrecorded(result);
}
