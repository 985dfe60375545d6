// Single-byte code pages that the RTF reader and the plain-text reader decode.
#pragma once

// The characters of bytes 0x80 to 0xFF in the code page, or nullptr for a page we do not know
// (the double-byte East Asian pages among them). 0xFFFD marks a byte the page leaves undefined.
const char16_t* paginaDeCodigo(int numero);
