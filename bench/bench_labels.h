// The label streams the benchmarks print: the sample label, and a dense
// 4 x 6 inch label with ten barcodes and a PDF417 symbol, with the libzint
// symbologies of their barcodes for the benchmarks that draw them with it.
#pragma once

#include <zint.h>

#include <string>

namespace zvx::bench {

inline const char* const kSamplePdf = "TO:Dock 7;ORDER:42;QTY:12";
inline const std::string kSample =
    "N\r\nQ400,24\r\nq832\r\nR0,0\r\nS4\r\nH12\r\nC0,6,L,+1\r\n,\"Serial\"\r\n\r\n"
    "T30,20,0,3,1,1,N,\"ZORVEX Logistics\"\r\nB34,70,0,1,2,4,80,B,\"SHIP-0042\"\r\n"
    "b520,70,P,240,160,s0,c0,x0,y6,r0,l0,t0,o0,\"" +
    std::string(kSamplePdf) + "\"\r\nX10,10,4,810,380\r\nLE14,190,792,4\r\nW1,1\r\n";

// A barcode of the dense label: the printer's type, libzint's symbology and
// the data.
struct Bar {
  const char* type;
  int symbology;
  const char* data;
};
inline const Bar kDenseBars[] = {
    {"1", BARCODE_CODE128, "SHIP-0042-0001"}, {"3", BARCODE_CODE39, "CODE39 DENSE"},
    {"9", BARCODE_CODE93, "CODE93 DENSE"},    {"E30", BARCODE_EANX, "590123412345"},
    {"E80", BARCODE_EANX, "9638507"},         {"UA0", BARCODE_UPCA, "03600029145"},
    {"UE0", BARCODE_UPCE, "123456"},          {"2", BARCODE_C25INTER, "1234567890"},
    {"K", BARCODE_CODABAR, "A40156B"},        {"1C", BARCODE_CODE128, "1234567890123456"},
};
inline const char* const kDensePdf =
    "FROM:Warehouse 3;TO:Dock 7;ORDER:42;QTY:12;LOT:2026-12-24-0001";

inline std::string DenseLabel() {
  std::string s = "N\r\nq812\r\nQ1218,24\r\nX5,5,4,807,1213\r\n";
  for (int i = 0; i < 10; ++i) {
    const int x = 20 + (i % 2) * 400;
    const int y = 20 + (i / 2) * 150;
    s += "T" + std::to_string(x) + "," + std::to_string(y) + ",0,2,1,1,N,\"Item " +
         std::to_string(i + 1) + "\"\r\n";
    s += "B" + std::to_string(x) + "," + std::to_string(y + 20) + ",0," + kDenseBars[i].type +
         ",2,5,80,B,\"" + kDenseBars[i].data + "\"\r\n";
  }
  s += "b20,800,P,780,400,s2,c0,x2,y6,r0,l0,t0,o0,\"" + std::string(kDensePdf) + "\"\r\n";
  s += "W1\r\n";
  return s;
}

}  // namespace zvx::bench
