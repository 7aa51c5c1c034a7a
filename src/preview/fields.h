// The fields of a command line: numbers, quoted texts, and the data of a
// text or barcode field (quoted texts and references to variables and
// counters, "V00" or "C0", as stored jobs write them).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zvx::preview {

// Splits off `count` comma-separated fields from the front of `args`;
// `rest` gets what follows the last of them (after its comma), or is empty
// when `args` holds exactly `count` fields. False when there are fewer.
bool SplitFields(std::string_view args, std::size_t count, std::vector<std::string_view>& fields,
                 std::string_view* rest);

// A decimal int with an optional sign, nothing else.
bool ParseInt(std::string_view text, int* value);

// The first fields as ints, one for each of `out`.
bool ParseInts(const std::vector<std::string_view>& fields, std::initializer_list<int*> out);

// A text between double quotes, the quotes taken off (inner quotes kept).
bool ParseQuoted(std::string_view text, std::string* value);

struct DataPart {
  char ref = 0;  // 'V' or 'C' for a reference, 0 for a literal text
  int number = 0;
  std::string text;
};

// Field data: quoted texts and references, one after another. A quote ends a
// text only where the field ends or a reference follows; any other quote is
// part of the text, as the builders write quotes unchanged.
bool ParseData(std::string_view data, std::vector<DataPart>& parts);

}  // namespace zvx::preview
