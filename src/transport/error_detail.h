// The last failure in words, kept beside the last-error register: the
// failing OS call's target and reason and, for a send, the bytes that went
// out, as the call under way noted them (os/call_note.h). Record (send.h)
// sets the register and its detail together; the detail is read without the
// library's lock.
#pragma once

namespace zvx::transport {

// A failure a call returns without recording it (OpenPort's and the file
// functions'): its detail becomes the last one, the register keeps its
// value. Returns `code`.
int ReportUnrecorded(int code);

// The detail of the last failure, else the text of the register's code:
// written to `text` (up to `size` bytes, NUL-terminated; nothing when size
// <= 0 or text is null); returns the size the whole text needs, NUL
// included.
int CopyDetail(char* text, int size);

}  // namespace zvx::transport
