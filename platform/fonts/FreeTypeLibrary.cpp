// The functions of FreeType that the toolkit calls, loaded on the first call: a file is
// read and written without the library (and the image codecs it brings) until a font
// program is opened.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_CID_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TYPE1_TABLES_H

#include "platform/rtl/SystemLibrary.h"

// Provides FreeType's entry points to the rest of the toolkit under their usual names, so callers
// include the ordinary FreeType headers and call as if the library were linked directly. Each
// entry pairs a signature with the argument names to pass on, and the library is resolved behind
// the call. The calls keep FreeType's own order: FT_Init_FreeType first, then a face from
// FT_New_Memory_Face or FT_New_Face, then the glyph, charmap and table queries on it, and
// FT_Done_Face before FT_Done_FreeType.
#define PD_SYSTEM_LIBRARY PD_FREETYPE_LIBRARY

// An entry takes the return type, the name, the parameter list and the argument list; the
// parentheses round the lists keep their commas from splitting the macro's arguments. Types must
// agree with the FreeType headers, and the arguments must repeat the parameters in order: swapping
// l and r in FT_Get_Kerning would still compile, as both are FT_UInt, but would ask for the
// reversed pair. FT_New_Memory_Face does not copy its bytes, so base must outlive the face.
PD_SYSTEM_FUNCTION(FT_Error, FT_Init_FreeType, (FT_Library * l), (l))
PD_SYSTEM_FUNCTION(FT_Error, FT_Done_FreeType, (FT_Library l), (l))
PD_SYSTEM_FUNCTION(FT_Error, FT_New_Memory_Face,
                   (FT_Library l, const FT_Byte* base, FT_Long size, FT_Long index, FT_Face* face),
                   (l, base, size, index, face))
PD_SYSTEM_FUNCTION(FT_Error, FT_New_Face, (FT_Library l, const char* path, FT_Long index, FT_Face* face),
                   (l, path, index, face))
PD_SYSTEM_FUNCTION(FT_Error, FT_Done_Face, (FT_Face f), (f))
PD_SYSTEM_FUNCTION(FT_Error, FT_Set_Char_Size, (FT_Face f, FT_F26Dot6 w, FT_F26Dot6 h, FT_UInt hr, FT_UInt vr),
                   (f, w, h, hr, vr))
PD_SYSTEM_FUNCTION(FT_Error, FT_Load_Glyph, (FT_Face f, FT_UInt g, FT_Int32 flags), (f, g, flags))
PD_SYSTEM_FUNCTION(FT_Error, FT_Get_Advances, (FT_Face f, FT_UInt s, FT_UInt n, FT_Int32 flags, FT_Fixed* a),
                   (f, s, n, flags, a))
PD_SYSTEM_FUNCTION(FT_Error, FT_Get_Kerning, (FT_Face f, FT_UInt l, FT_UInt r, FT_UInt mode, FT_Vector* k),
                   (f, l, r, mode, k))
PD_SYSTEM_FUNCTION(FT_Error, FT_Select_Charmap, (FT_Face f, FT_Encoding e), (f, e))
PD_SYSTEM_FUNCTION(FT_Error, FT_Set_Charmap, (FT_Face f, FT_CharMap c), (f, c))
PD_SYSTEM_FUNCTION(FT_UInt, FT_Get_Char_Index, (FT_Face f, FT_ULong c), (f, c))
PD_SYSTEM_FUNCTION(FT_ULong, FT_Get_First_Char, (FT_Face f, FT_UInt* g), (f, g))
PD_SYSTEM_FUNCTION(FT_ULong, FT_Get_Next_Char, (FT_Face f, FT_ULong c, FT_UInt* g), (f, c, g))
PD_SYSTEM_FUNCTION(FT_UInt, FT_Get_Name_Index, (FT_Face f, const FT_String* n), (f, n))
PD_SYSTEM_FUNCTION(FT_Error, FT_Get_Glyph_Name, (FT_Face f, FT_UInt g, FT_Pointer b, FT_UInt n), (f, g, b, n))
PD_SYSTEM_FUNCTION(const char*, FT_Get_Postscript_Name, (FT_Face f), (f))
PD_SYSTEM_FUNCTION(FT_Error, FT_Get_PS_Font_Info, (FT_Face f, PS_FontInfo i), (f, i))
PD_SYSTEM_FUNCTION(FT_Error, FT_Get_PS_Font_Private, (FT_Face f, PS_Private p), (f, p))
PD_SYSTEM_FUNCTION(FT_Error, FT_Get_CID_From_Glyph_Index, (FT_Face f, FT_UInt g, FT_UInt* c), (f, g, c))
PD_SYSTEM_FUNCTION(FT_Error, FT_Get_CID_Is_Internally_CID_Keyed, (FT_Face f, FT_Bool* c), (f, c))
PD_SYSTEM_FUNCTION(void*, FT_Get_Sfnt_Table, (FT_Face f, FT_Sfnt_Tag t), (f, t))
PD_SYSTEM_FUNCTION(FT_Error, FT_Sfnt_Table_Info, (FT_Face f, FT_UInt i, FT_ULong* t, FT_ULong* n), (f, i, t, n))
PD_SYSTEM_FUNCTION(FT_Error, FT_Load_Sfnt_Table, (FT_Face f, FT_ULong t, FT_Long o, FT_Byte* b, FT_ULong* n),
                   (f, t, o, b, n))
PD_SYSTEM_FUNCTION(FT_Error, FT_Outline_Decompose, (FT_Outline * o, const FT_Outline_Funcs* fi, void* u), (o, fi, u))
PD_SYSTEM_FUNCTION(void, FT_Outline_Get_CBox, (const FT_Outline* o, FT_BBox* b), (o, b))
