// zvxp_check: the options checked, the stream drawn within their bounds and
// each label checked as it is drawn; the findings as JSON, no outputs.
// Barcodes are not read back: that needs a reader this library does not
// link. Nothing is thrown out of this call.
#include "preview/check.h"

#include <cstdint>
#include <memory>
#include <new>

#include "preview/capi/options.h"
#include "preview/capi/result.h"
#include "zvxlab_preview.h"

extern "C" int zvxp_check(const void* data, size_t size, const zvxp_options* options,
                          zvxp_result** result) {
  namespace preview = zvx::preview;
  if (!result) return ZVXP_E_ARGUMENT;
  *result = nullptr;
  if (!data && size > 0) return ZVXP_E_ARGUMENT;
  zvxp_options o;
  if (const int code = preview::ReadOptions(options, &o); code != ZVXP_OK) return code;
  try {
    auto made = std::make_unique<zvxp_result>();
    preview::CheckOptions check;
    check.render = preview::RenderBounds(o);
    check.strict = o.strict != 0;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    const preview::CheckReport report = preview::Check({bytes, bytes ? size : 0}, check);
    made->labels = report.report.labels.size();
    made->json = preview::FormatJson(report);
    *result = made.release();
    return report.Failed() ? ZVXP_CHECK_FAILED : ZVXP_OK;
  } catch (const std::bad_alloc&) {
    return ZVXP_E_NO_MEMORY;
  } catch (...) {
    return ZVXP_E_INTERNAL;
  }
}
