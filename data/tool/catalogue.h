// The record files of the game directory against their readable sources: one TOML file per record
// file, an array of [[record]] tables whose keys are the record's field names. Bytes that no field
// names (Reserved), bytes behind a text's length (<Field>Tail), a length byte past the field
// (<Field>Length) and a cut-off last record (Trailing) appear only when they are not zero, so an
// odd game directory still dumps and builds back to the same bytes.
#pragma once

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace datatool {

enum class FieldKind {
  Text,       // PStr: a TOML string
  U8,         // unsigned byte
  Char,       // one letter, a one-character string
  Bool,       // true/false (an integer for a byte that is neither 0 nor 1)
  I16,        // signed 16-bit
  U16,        // unsigned 16-bit
  I32,        // signed 32-bit
  BoolArray,  // one flag per element
};

struct FieldLayout {
  std::string_view Key;
  std::size_t Offset;
  FieldKind Kind;
  std::size_t Width;  // characters of a text, elements of an array, bytes otherwise
  bool Always;        // written by a dump even when zero; a source must give it
};

struct CatalogueLayout {
  std::string_view FileName;    // in the game directory, e.g. "planets.dat"
  std::string_view SourceName;  // in data/catalogue, e.g. "planets.toml"
  std::size_t RecordSize;
  std::vector<FieldLayout> Fields;
  std::string_view Header;  // comment lines at the top of a dumped source
};

// Every shipped record file, in the order the tool reports them.
const std::vector<CatalogueLayout>& Catalogues();
const CatalogueLayout* FindCatalogueByFile(std::string_view fileName);

struct EncodedCatalogue {
  std::string Image;                    // the record file's bytes
  std::vector<std::string> Faults;      // each names the source, the record and the key
  std::set<std::size_t> FaultyRecords;  // 1-based numbers of the records with faults
};

// TOML source text to the record file's bytes. With faults the image is incomplete.
EncodedCatalogue EncodeCatalogue(const CatalogueLayout& layout, std::string_view toml);

// Record file bytes to TOML source text that encodes back to the same bytes.
std::string DecodeCatalogue(const CatalogueLayout& layout, std::string_view image);

}  // namespace datatool
