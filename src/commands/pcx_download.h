// The download of a PCX file into the graphics store, for the export and for
// the PCX image writer, which streams the file it has just written from its
// own open handle (never reopened by name, where a neighbour could swap it).
#pragma once

#include <cstdint>

#include "commands/sink.h"
#include "os/file.h"

namespace zvx::commands {

// ZVX_PcxGraphicsDownload once the sink is known to be open: `open` is the
// file to send from its start, or null to open the file at `path`.
int DownloadPcx(Sink& sink, const char* name, const char* path, os::File* open);
// The same download of a PCX image in memory.
int DownloadPcxBytes(Sink& sink, const char* name, const unsigned char* bytes, std::uint64_t size);

}  // namespace zvx::commands
