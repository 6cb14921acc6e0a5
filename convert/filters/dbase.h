// The dBASE filter "DBF": database files of dBASE II, III, III Plus and IV
// (formats "DBF2", "DBF3", "DBF3PLUS", "DBF4"). Each record is a row and
// each field a column whose name, type, length and decimals are kept as the
// column's attributes.
#pragma once

#include "convert/filters/dfile_handle.h"

#include <cstdint>

namespace zolm::filters {

enum class DbaseKind { None, Dbf2, Dbf3, Dbf3Plus, Dbf4 };

// The dBASE format a registered format index names (None for another one).
DbaseKind DbaseKindOf(int formatIndex);

// Probe, reader and writer slots of the filter.
int DbaseProbe(DFileFileObject& file, int formatIndex);
int DbaseRead(DFileHandle* h);
int DbaseWrite(DFileHandle* h);

// Column type and format flags of a field type character.
void DbaseFieldColumn(char fieldType, int* columnType, std::uint32_t* flags);

}  // namespace zolm::filters
