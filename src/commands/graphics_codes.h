// Result codes of the graphics store builders.
#pragma once

namespace zvx::commands::graphics {

// ZVX_PcxGraphicsList
inline constexpr int kListClosed = -3230;
inline constexpr int kListSendFailed = -3031;
// ZVX_PcxGraphicsDel (no working memory is returned, not recorded)
inline constexpr int kDelClosed = -3228;
inline constexpr int kDelNoMemory = -3032;
inline constexpr int kDelNameRejected = -3033;
inline constexpr int kDelSendFailed = -3034;
// ZVX_DrawPcxGraphics (no working memory is recorded)
inline constexpr int kPlaceClosed = -3213;
inline constexpr int kPlaceNoMemory = -3028;
inline constexpr int kPlaceNameRejected = -3029;
inline constexpr int kPlaceSendFailed = -3030;
// ZVX_PcxGraphicsDownload (no working memory is returned, not recorded)
inline constexpr int kDownloadClosed = -3229;
inline constexpr int kDownloadNoMemory = -3035;
inline constexpr int kDownloadCannotOpen = -3036;
inline constexpr int kDownloadSendFailed = -3037;
inline constexpr int kDownloadNameRejected = -3040;
inline constexpr int kDownloadReadFailed = -3092;  // the file ended early or a read failed
// ZVX_DrawBinGraphics
inline constexpr int kBinClosed = -3209;
inline constexpr int kBinHeaderSendFailed = -3038;
inline constexpr int kBinDataSendFailed = -3039;
inline constexpr int kBinBadSize = -3091;  // negative or too large a size, or no data
// ZVX_PrintPCX
inline constexpr int kPrintClosed = -3236;
inline constexpr int kPrintFailed = -3080;

}  // namespace zvx::commands::graphics
