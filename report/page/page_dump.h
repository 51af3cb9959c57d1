// Readable dumps of pages, compared by the golden tests.
#pragma once

#include <string>

#include "report/page/graphic_surface.h"
#include "report/page/page_store.h"

namespace tarvek::report {

// A readable dump of pages: one line per graphic object with its class,
// rectangle, text, flags, colours and font; images show their tag, pixel size
// and a checksum of their data. Group ids are left out (they depend on what
// ran before), texts are escaped to ASCII. Used by golden tests.
// dump_storage starts with the collection macros, then for each page a
// header line (index, size, page macros) and its objects indented by two.
std::string dump_surface(const GraphicSurface& surface);
std::string dump_storage(GraphicStorage& storage);

}  // namespace tarvek::report
