/*
 * Defines C functions under FreeType's own names, so calls in Font.cpp bind to them at link time
 * and reach the real library through pointers looked up by name. The macros below stamp out one
 * wrapper per function; each asks FreeTypeSymbol for its counterpart on its first call and keeps
 * the answer. All lookups share the one SharedLibrary object held by FreeType(). When a lookup
 * gives null, the wrapper returns a fallback value, or does nothing if it returns void.
 */
#include "engine/ui/FreeTypeLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include "engine/core/SharedLibrary.h"

namespace engine {

namespace {

// A function-local static, built on the first call, so no start-up order between source files
// matters.
SharedLibrary& FreeType() {
  static SharedLibrary library("libfreetype.so.6", "FreeType", "libfreetype6");
  return library;
}

// A null result is kept by the calling wrapper as well: that function stays on its fallback for
// the rest of the run.
void* FreeTypeSymbol(const char* name) { return FreeType().Symbol(name); }

}  // namespace

bool FreeTypeLoaded() { return FreeType().IsOpen(); }

}  // namespace engine

// Each function looks its FreeType counterpart up once (thread-safe static) and calls it.
// The declarations in FreeType's headers check every signature here.
#define SB_FT_RETURNING(type, fallback, name, params, args)                                    \
  extern "C" type name params {                                                                \
    static const auto real = reinterpret_cast<decltype(&name)>(engine::FreeTypeSymbol(#name)); \
    return real != nullptr ? real args : fallback;                                             \
  }
// What a call gives when FreeType is not there: "cannot open resource".
#define SB_FT(name, params, args) \
  SB_FT_RETURNING(FT_Error, FT_Err_Cannot_Open_Resource, name, params, args)
// With no return value there is no error to hand back: without the symbol the call is silently
// skipped.
#define SB_FT_VOID(name, params, args)                                                         \
  extern "C" void name params {                                                                \
    static const auto real = reinterpret_cast<decltype(&name)>(engine::FreeTypeSymbol(#name)); \
    if (real != nullptr) real args;                                                            \
  }

// Parameters and arguments each sit in their own parentheses so their commas don't split the
// macro's arguments. This line becomes FT_Init_FreeType(FT_Library*), whose non-zero fallback
// makes Library() in Font.cpp log and return null. Any further FreeType function Font.cpp calls
// needs an entry here, or the link fails.
SB_FT(FT_Init_FreeType, (FT_Library * alibrary), (alibrary))
SB_FT_RETURNING(const char*, "FreeType could not be loaded (install libfreetype6)", FT_Error_String,
                (FT_Error error_code), (error_code))
SB_FT(FT_New_Face,
      (FT_Library library, const char* filepathname, FT_Long face_index, FT_Face* aface),
      (library, filepathname, face_index, aface))
SB_FT(FT_Done_Face, (FT_Face face), (face))
SB_FT(FT_Set_Pixel_Sizes, (FT_Face face, FT_UInt pixel_width, FT_UInt pixel_height),
      (face, pixel_width, pixel_height))
SB_FT_RETURNING(FT_UInt, engine::Nothing<FT_UInt>(), FT_Get_Char_Index,
                (FT_Face face, FT_ULong charcode), (face, charcode))
SB_FT(FT_Get_Advance, (FT_Face face, FT_UInt gindex, FT_Int32 load_flags, FT_Fixed* padvance),
      (face, gindex, load_flags, padvance))
SB_FT(FT_Get_Kerning,
      (FT_Face face, FT_UInt left_glyph, FT_UInt right_glyph, FT_UInt kern_mode,
       FT_Vector* akerning),
      (face, left_glyph, right_glyph, kern_mode, akerning))
SB_FT(FT_Load_Glyph, (FT_Face face, FT_UInt glyph_index, FT_Int32 load_flags),
      (face, glyph_index, load_flags))
SB_FT(FT_Get_Glyph, (FT_GlyphSlot slot, FT_Glyph* aglyph), (slot, aglyph))
SB_FT_VOID(FT_Done_Glyph, (FT_Glyph glyph), (glyph))
SB_FT(FT_Glyph_To_Bitmap,
      (FT_Glyph * the_glyph, FT_Render_Mode render_mode, const FT_Vector* origin, FT_Bool destroy),
      (the_glyph, render_mode, origin, destroy))
SB_FT(FT_Stroker_New, (FT_Library library, FT_Stroker* astroker), (library, astroker))
SB_FT_VOID(FT_Stroker_Set,
           (FT_Stroker stroker, FT_Fixed radius, FT_Stroker_LineCap line_cap,
            FT_Stroker_LineJoin line_join, FT_Fixed miter_limit),
           (stroker, radius, line_cap, line_join, miter_limit))
SB_FT(FT_Glyph_StrokeBorder,
      (FT_Glyph * pglyph, FT_Stroker stroker, FT_Bool inside, FT_Bool destroy),
      (pglyph, stroker, inside, destroy))
