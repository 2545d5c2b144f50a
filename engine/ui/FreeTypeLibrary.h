#pragma once
// FreeTypeLibrary: FreeType is loaded when a font is first read, not when the program starts.
// The program links FreeTypeLibrary.cpp instead of libfreetype: it defines the FreeType
// functions Font.cpp calls, each handing on to libfreetype.so.6's own. A run that draws and
// measures no text (headless rounds) never loads it, nor the PNG, zlib and Brotli libraries
// it pulls in. Without FreeType on the system every call fails with an error code, and the
// fonts log that they can't start.

namespace engine {

// True once libfreetype is loaded (after the first FreeType call).
bool FreeTypeLoaded();

}  // namespace engine
