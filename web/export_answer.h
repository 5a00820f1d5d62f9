#pragma once
// POST /api/export: taps written as firexport writes them.
#include "web/api_answer.h"
#include "web/request_fields.h"

namespace firdesign_web {

// The body holds taps (1 to 65,535 numbers), format ("c", "csv", "json",
// "coe", "text"), and optionally name (the C array's name, default taps),
// fixed (bits, 2 to 32), double (64-bit values) and source (the name the
// file's comment gives as its origin, default firdesign-web; a plain name
// of at most 64 printable characters without "/") and exact (the taps are
// the exact path's: they are taken as firdesign's coefficient file holds
// them, so that the file is byte for byte what firexport writes from that
// coefficient file; at most 400 taps). The answer is the file
// itself, with its type and a file name to save it under; a fixed-point
// file's conversion report is in the X-Fixed-Point-Report header.
Answer exportAnswer(const Json& body);

}  // namespace firdesign_web
