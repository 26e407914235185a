/*
 * Gives AngelScript scripts the OpenGL 1.1 calls, taking the functions from a library loaded at
 * run time. RegisterOpenGLScriptAPI turns away engines it cannot serve, and RegisterAll then has
 * LoadLibrary open the library under a lock, looks up the functions of its table and registers
 * typedefs, constants and functions in that order. Most functions go straight to the library;
 * those that read a script's array or depend on client arrays pass through wrappers calling
 * through g_GL. A load's outcome is kept, success or failure, until SetOpenGLLibraryName asks for
 * a new attempt.
 */
#include "Pellam/AngelScriptEngine/ASOpenGLScriptAPI.h"

#include <AngelScriptAddOns.h>
#include <GL/gl.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace Pellam::AngelScriptEngine
{
    namespace ASOpenGLScriptAPI
    {
        // The renderer's library, by the name the loader knows it by.
        constexpr const char* kDefaultLibraryName = PELLAM_OPENGL_LIBRARY_NAME;

        // The scalar types, as the GL header names them.
        struct CTypedef
        {
            // The name scripts and the declarations below use. The engine looks such names up
            // while it parses a declaration, so an alias has to be registered before the first
            // constant or function that mentions it.
            const char* m_Alias;
            // The script primitive behind the alias. It must have the width and signedness of the
            // C type in the GL header, because native calls pass the argument on unchanged: a
            // GLshort declared as int would no longer match what the library's function expects.
            const char* m_Type;
        };
        // No alias is built on another one, so the entries may stand in any order. GLboolean is an
        // 8-bit integer here and not the script's bool, which is why GL_TRUE and GL_FALSE are
        // registered as numbers among the constants. The clamped types are plain float and double:
        // nothing on the script side limits them to the range from 0 to 1.
        constexpr CTypedef kTypedefs[] = {
            {"GLenum", "uint"},     {"GLboolean", "uint8"}, {"GLbitfield", "uint"}, {"GLbyte", "int8"},
            {"GLshort", "int16"},   {"GLint", "int"},       {"GLsizei", "int"},     {"GLubyte", "uint8"},
            {"GLushort", "uint16"}, {"GLuint", "uint"},     {"GLfloat", "float"},   {"GLclampf", "float"},
            {"GLdouble", "double"}, {"GLclampd", "double"},
        };

        // One named number as scripts see it. The declaration goes to the engine as text and the
        // value as an address, so an entry is not just input to the registration but the storage
        // the script property reads from afterwards.
        struct CConstant
        {
            // A whole property declaration, with const, type and name. The const is what keeps
            // scripts from assigning to the value, and the type is one of the aliases of
            // kTypedefs, so it can be parsed once those are registered.
            const char* m_Declaration;
            // The engine is handed the address of this member, so the table must outlive the
            // engines it was registered with; at namespace scope it does, while a table local to
            // RegisterAll would leave them with dangling addresses. GLenum and GLbitfield are both
            // unsigned int in the GL header, so one member type serves both kinds of declaration.
            GLenum m_Value;
        };
        // In the order of the OpenGL 1.1 header: the core sections, then the extensions it declares, then the two
        // names kept for OpenGL 1.0. The values are the header's own (GL_ALL_ATTRIB_BITS holds the twenty attribute
        // bits, not every bit as later headers have it).
        const CConstant kConstants[] = {
            {"const GLenum GL_VERSION_1_1", 0x1U},
            {"const GLenum GL_ACCUM", 0x100U},
            {"const GLenum GL_LOAD", 0x101U},
            {"const GLenum GL_RETURN", 0x102U},
            {"const GLenum GL_MULT", 0x103U},
            {"const GLenum GL_ADD", 0x104U},
            {"const GLenum GL_NEVER", 0x200U},
            {"const GLenum GL_LESS", 0x201U},
            {"const GLenum GL_EQUAL", 0x202U},
            {"const GLenum GL_LEQUAL", 0x203U},
            {"const GLenum GL_GREATER", 0x204U},
            {"const GLenum GL_NOTEQUAL", 0x205U},
            {"const GLenum GL_GEQUAL", 0x206U},
            {"const GLenum GL_ALWAYS", 0x207U},
            {"const GLbitfield GL_CURRENT_BIT", 0x1U},
            {"const GLbitfield GL_POINT_BIT", 0x2U},
            {"const GLbitfield GL_LINE_BIT", 0x4U},
            {"const GLbitfield GL_POLYGON_BIT", 0x8U},
            {"const GLbitfield GL_POLYGON_STIPPLE_BIT", 0x10U},
            {"const GLbitfield GL_PIXEL_MODE_BIT", 0x20U},
            {"const GLbitfield GL_LIGHTING_BIT", 0x40U},
            {"const GLbitfield GL_FOG_BIT", 0x80U},
            {"const GLbitfield GL_DEPTH_BUFFER_BIT", 0x100U},
            {"const GLbitfield GL_ACCUM_BUFFER_BIT", 0x200U},
            {"const GLbitfield GL_STENCIL_BUFFER_BIT", 0x400U},
            {"const GLbitfield GL_VIEWPORT_BIT", 0x800U},
            {"const GLbitfield GL_TRANSFORM_BIT", 0x1000U},
            {"const GLbitfield GL_ENABLE_BIT", 0x2000U},
            {"const GLbitfield GL_COLOR_BUFFER_BIT", 0x4000U},
            {"const GLbitfield GL_HINT_BIT", 0x8000U},
            {"const GLbitfield GL_EVAL_BIT", 0x10000U},
            {"const GLbitfield GL_LIST_BIT", 0x20000U},
            {"const GLbitfield GL_TEXTURE_BIT", 0x40000U},
            {"const GLbitfield GL_SCISSOR_BIT", 0x80000U},
            {"const GLenum GL_ALL_ATTRIB_BITS", 0xFFFFFU},
            {"const GLenum GL_POINTS", 0x0U},
            {"const GLenum GL_LINES", 0x1U},
            {"const GLenum GL_LINE_LOOP", 0x2U},
            {"const GLenum GL_LINE_STRIP", 0x3U},
            {"const GLenum GL_TRIANGLES", 0x4U},
            {"const GLenum GL_TRIANGLE_STRIP", 0x5U},
            {"const GLenum GL_TRIANGLE_FAN", 0x6U},
            {"const GLenum GL_QUADS", 0x7U},
            {"const GLenum GL_QUAD_STRIP", 0x8U},
            {"const GLenum GL_POLYGON", 0x9U},
            {"const GLenum GL_ZERO", 0x0U},
            {"const GLenum GL_ONE", 0x1U},
            {"const GLenum GL_SRC_COLOR", 0x300U},
            {"const GLenum GL_ONE_MINUS_SRC_COLOR", 0x301U},
            {"const GLenum GL_SRC_ALPHA", 0x302U},
            {"const GLenum GL_ONE_MINUS_SRC_ALPHA", 0x303U},
            {"const GLenum GL_DST_ALPHA", 0x304U},
            {"const GLenum GL_ONE_MINUS_DST_ALPHA", 0x305U},
            {"const GLenum GL_DST_COLOR", 0x306U},
            {"const GLenum GL_ONE_MINUS_DST_COLOR", 0x307U},
            {"const GLenum GL_SRC_ALPHA_SATURATE", 0x308U},
            {"const GLenum GL_TRUE", 0x1U},
            {"const GLenum GL_FALSE", 0x0U},
            {"const GLenum GL_CLIP_PLANE0", 0x3000U},
            {"const GLenum GL_CLIP_PLANE1", 0x3001U},
            {"const GLenum GL_CLIP_PLANE2", 0x3002U},
            {"const GLenum GL_CLIP_PLANE3", 0x3003U},
            {"const GLenum GL_CLIP_PLANE4", 0x3004U},
            {"const GLenum GL_CLIP_PLANE5", 0x3005U},
            {"const GLenum GL_BYTE", 0x1400U},
            {"const GLenum GL_UNSIGNED_BYTE", 0x1401U},
            {"const GLenum GL_SHORT", 0x1402U},
            {"const GLenum GL_UNSIGNED_SHORT", 0x1403U},
            {"const GLenum GL_INT", 0x1404U},
            {"const GLenum GL_UNSIGNED_INT", 0x1405U},
            {"const GLenum GL_FLOAT", 0x1406U},
            {"const GLenum GL_2_BYTES", 0x1407U},
            {"const GLenum GL_3_BYTES", 0x1408U},
            {"const GLenum GL_4_BYTES", 0x1409U},
            {"const GLenum GL_DOUBLE", 0x140AU},
            {"const GLenum GL_NONE", 0x0U},
            {"const GLenum GL_FRONT_LEFT", 0x400U},
            {"const GLenum GL_FRONT_RIGHT", 0x401U},
            {"const GLenum GL_BACK_LEFT", 0x402U},
            {"const GLenum GL_BACK_RIGHT", 0x403U},
            {"const GLenum GL_FRONT", 0x404U},
            {"const GLenum GL_BACK", 0x405U},
            {"const GLenum GL_LEFT", 0x406U},
            {"const GLenum GL_RIGHT", 0x407U},
            {"const GLenum GL_FRONT_AND_BACK", 0x408U},
            {"const GLenum GL_AUX0", 0x409U},
            {"const GLenum GL_AUX1", 0x40AU},
            {"const GLenum GL_AUX2", 0x40BU},
            {"const GLenum GL_AUX3", 0x40CU},
            {"const GLenum GL_NO_ERROR", 0x0U},
            {"const GLenum GL_INVALID_ENUM", 0x500U},
            {"const GLenum GL_INVALID_VALUE", 0x501U},
            {"const GLenum GL_INVALID_OPERATION", 0x502U},
            {"const GLenum GL_STACK_OVERFLOW", 0x503U},
            {"const GLenum GL_STACK_UNDERFLOW", 0x504U},
            {"const GLenum GL_OUT_OF_MEMORY", 0x505U},
            {"const GLenum GL_2D", 0x600U},
            {"const GLenum GL_3D", 0x601U},
            {"const GLenum GL_3D_COLOR", 0x602U},
            {"const GLenum GL_3D_COLOR_TEXTURE", 0x603U},
            {"const GLenum GL_4D_COLOR_TEXTURE", 0x604U},
            {"const GLenum GL_PASS_THROUGH_TOKEN", 0x700U},
            {"const GLenum GL_POINT_TOKEN", 0x701U},
            {"const GLenum GL_LINE_TOKEN", 0x702U},
            {"const GLenum GL_POLYGON_TOKEN", 0x703U},
            {"const GLenum GL_BITMAP_TOKEN", 0x704U},
            {"const GLenum GL_DRAW_PIXEL_TOKEN", 0x705U},
            {"const GLenum GL_COPY_PIXEL_TOKEN", 0x706U},
            {"const GLenum GL_LINE_RESET_TOKEN", 0x707U},
            {"const GLenum GL_EXP", 0x800U},
            {"const GLenum GL_EXP2", 0x801U},
            {"const GLenum GL_CW", 0x900U},
            {"const GLenum GL_CCW", 0x901U},
            {"const GLenum GL_COEFF", 0xA00U},
            {"const GLenum GL_ORDER", 0xA01U},
            {"const GLenum GL_DOMAIN", 0xA02U},
            {"const GLenum GL_CURRENT_COLOR", 0xB00U},
            {"const GLenum GL_CURRENT_INDEX", 0xB01U},
            {"const GLenum GL_CURRENT_NORMAL", 0xB02U},
            {"const GLenum GL_CURRENT_TEXTURE_COORDS", 0xB03U},
            {"const GLenum GL_CURRENT_RASTER_COLOR", 0xB04U},
            {"const GLenum GL_CURRENT_RASTER_INDEX", 0xB05U},
            {"const GLenum GL_CURRENT_RASTER_TEXTURE_COORDS", 0xB06U},
            {"const GLenum GL_CURRENT_RASTER_POSITION", 0xB07U},
            {"const GLenum GL_CURRENT_RASTER_POSITION_VALID", 0xB08U},
            {"const GLenum GL_CURRENT_RASTER_DISTANCE", 0xB09U},
            {"const GLenum GL_POINT_SMOOTH", 0xB10U},
            {"const GLenum GL_POINT_SIZE", 0xB11U},
            {"const GLenum GL_POINT_SIZE_RANGE", 0xB12U},
            {"const GLenum GL_POINT_SIZE_GRANULARITY", 0xB13U},
            {"const GLenum GL_LINE_SMOOTH", 0xB20U},
            {"const GLenum GL_LINE_WIDTH", 0xB21U},
            {"const GLenum GL_LINE_WIDTH_RANGE", 0xB22U},
            {"const GLenum GL_LINE_WIDTH_GRANULARITY", 0xB23U},
            {"const GLenum GL_LINE_STIPPLE", 0xB24U},
            {"const GLenum GL_LINE_STIPPLE_PATTERN", 0xB25U},
            {"const GLenum GL_LINE_STIPPLE_REPEAT", 0xB26U},
            {"const GLenum GL_LIST_MODE", 0xB30U},
            {"const GLenum GL_MAX_LIST_NESTING", 0xB31U},
            {"const GLenum GL_LIST_BASE", 0xB32U},
            {"const GLenum GL_LIST_INDEX", 0xB33U},
            {"const GLenum GL_POLYGON_MODE", 0xB40U},
            {"const GLenum GL_POLYGON_SMOOTH", 0xB41U},
            {"const GLenum GL_POLYGON_STIPPLE", 0xB42U},
            {"const GLenum GL_EDGE_FLAG", 0xB43U},
            {"const GLenum GL_CULL_FACE", 0xB44U},
            {"const GLenum GL_CULL_FACE_MODE", 0xB45U},
            {"const GLenum GL_FRONT_FACE", 0xB46U},
            {"const GLenum GL_LIGHTING", 0xB50U},
            {"const GLenum GL_LIGHT_MODEL_LOCAL_VIEWER", 0xB51U},
            {"const GLenum GL_LIGHT_MODEL_TWO_SIDE", 0xB52U},
            {"const GLenum GL_LIGHT_MODEL_AMBIENT", 0xB53U},
            {"const GLenum GL_SHADE_MODEL", 0xB54U},
            {"const GLenum GL_COLOR_MATERIAL_FACE", 0xB55U},
            {"const GLenum GL_COLOR_MATERIAL_PARAMETER", 0xB56U},
            {"const GLenum GL_COLOR_MATERIAL", 0xB57U},
            {"const GLenum GL_FOG", 0xB60U},
            {"const GLenum GL_FOG_INDEX", 0xB61U},
            {"const GLenum GL_FOG_DENSITY", 0xB62U},
            {"const GLenum GL_FOG_START", 0xB63U},
            {"const GLenum GL_FOG_END", 0xB64U},
            {"const GLenum GL_FOG_MODE", 0xB65U},
            {"const GLenum GL_FOG_COLOR", 0xB66U},
            {"const GLenum GL_DEPTH_RANGE", 0xB70U},
            {"const GLenum GL_DEPTH_TEST", 0xB71U},
            {"const GLenum GL_DEPTH_WRITEMASK", 0xB72U},
            {"const GLenum GL_DEPTH_CLEAR_VALUE", 0xB73U},
            {"const GLenum GL_DEPTH_FUNC", 0xB74U},
            {"const GLenum GL_ACCUM_CLEAR_VALUE", 0xB80U},
            {"const GLenum GL_STENCIL_TEST", 0xB90U},
            {"const GLenum GL_STENCIL_CLEAR_VALUE", 0xB91U},
            {"const GLenum GL_STENCIL_FUNC", 0xB92U},
            {"const GLenum GL_STENCIL_VALUE_MASK", 0xB93U},
            {"const GLenum GL_STENCIL_FAIL", 0xB94U},
            {"const GLenum GL_STENCIL_PASS_DEPTH_FAIL", 0xB95U},
            {"const GLenum GL_STENCIL_PASS_DEPTH_PASS", 0xB96U},
            {"const GLenum GL_STENCIL_REF", 0xB97U},
            {"const GLenum GL_STENCIL_WRITEMASK", 0xB98U},
            {"const GLenum GL_MATRIX_MODE", 0xBA0U},
            {"const GLenum GL_NORMALIZE", 0xBA1U},
            {"const GLenum GL_VIEWPORT", 0xBA2U},
            {"const GLenum GL_MODELVIEW_STACK_DEPTH", 0xBA3U},
            {"const GLenum GL_PROJECTION_STACK_DEPTH", 0xBA4U},
            {"const GLenum GL_TEXTURE_STACK_DEPTH", 0xBA5U},
            {"const GLenum GL_MODELVIEW_MATRIX", 0xBA6U},
            {"const GLenum GL_PROJECTION_MATRIX", 0xBA7U},
            {"const GLenum GL_TEXTURE_MATRIX", 0xBA8U},
            {"const GLenum GL_ATTRIB_STACK_DEPTH", 0xBB0U},
            {"const GLenum GL_CLIENT_ATTRIB_STACK_DEPTH", 0xBB1U},
            {"const GLenum GL_ALPHA_TEST", 0xBC0U},
            {"const GLenum GL_ALPHA_TEST_FUNC", 0xBC1U},
            {"const GLenum GL_ALPHA_TEST_REF", 0xBC2U},
            {"const GLenum GL_DITHER", 0xBD0U},
            {"const GLenum GL_BLEND_DST", 0xBE0U},
            {"const GLenum GL_BLEND_SRC", 0xBE1U},
            {"const GLenum GL_BLEND", 0xBE2U},
            {"const GLenum GL_LOGIC_OP_MODE", 0xBF0U},
            {"const GLenum GL_INDEX_LOGIC_OP", 0xBF1U},
            {"const GLenum GL_COLOR_LOGIC_OP", 0xBF2U},
            {"const GLenum GL_AUX_BUFFERS", 0xC00U},
            {"const GLenum GL_DRAW_BUFFER", 0xC01U},
            {"const GLenum GL_READ_BUFFER", 0xC02U},
            {"const GLenum GL_SCISSOR_BOX", 0xC10U},
            {"const GLenum GL_SCISSOR_TEST", 0xC11U},
            {"const GLenum GL_INDEX_CLEAR_VALUE", 0xC20U},
            {"const GLenum GL_INDEX_WRITEMASK", 0xC21U},
            {"const GLenum GL_COLOR_CLEAR_VALUE", 0xC22U},
            {"const GLenum GL_COLOR_WRITEMASK", 0xC23U},
            {"const GLenum GL_INDEX_MODE", 0xC30U},
            {"const GLenum GL_RGBA_MODE", 0xC31U},
            {"const GLenum GL_DOUBLEBUFFER", 0xC32U},
            {"const GLenum GL_STEREO", 0xC33U},
            {"const GLenum GL_RENDER_MODE", 0xC40U},
            {"const GLenum GL_PERSPECTIVE_CORRECTION_HINT", 0xC50U},
            {"const GLenum GL_POINT_SMOOTH_HINT", 0xC51U},
            {"const GLenum GL_LINE_SMOOTH_HINT", 0xC52U},
            {"const GLenum GL_POLYGON_SMOOTH_HINT", 0xC53U},
            {"const GLenum GL_FOG_HINT", 0xC54U},
            {"const GLenum GL_TEXTURE_GEN_S", 0xC60U},
            {"const GLenum GL_TEXTURE_GEN_T", 0xC61U},
            {"const GLenum GL_TEXTURE_GEN_R", 0xC62U},
            {"const GLenum GL_TEXTURE_GEN_Q", 0xC63U},
            {"const GLenum GL_PIXEL_MAP_I_TO_I_SIZE", 0xCB0U},
            {"const GLenum GL_PIXEL_MAP_S_TO_S_SIZE", 0xCB1U},
            {"const GLenum GL_PIXEL_MAP_I_TO_R_SIZE", 0xCB2U},
            {"const GLenum GL_PIXEL_MAP_I_TO_G_SIZE", 0xCB3U},
            {"const GLenum GL_PIXEL_MAP_I_TO_B_SIZE", 0xCB4U},
            {"const GLenum GL_PIXEL_MAP_I_TO_A_SIZE", 0xCB5U},
            {"const GLenum GL_PIXEL_MAP_R_TO_R_SIZE", 0xCB6U},
            {"const GLenum GL_PIXEL_MAP_G_TO_G_SIZE", 0xCB7U},
            {"const GLenum GL_PIXEL_MAP_B_TO_B_SIZE", 0xCB8U},
            {"const GLenum GL_PIXEL_MAP_A_TO_A_SIZE", 0xCB9U},
            {"const GLenum GL_UNPACK_SWAP_BYTES", 0xCF0U},
            {"const GLenum GL_UNPACK_LSB_FIRST", 0xCF1U},
            {"const GLenum GL_UNPACK_ROW_LENGTH", 0xCF2U},
            {"const GLenum GL_UNPACK_SKIP_ROWS", 0xCF3U},
            {"const GLenum GL_UNPACK_SKIP_PIXELS", 0xCF4U},
            {"const GLenum GL_UNPACK_ALIGNMENT", 0xCF5U},
            {"const GLenum GL_PACK_SWAP_BYTES", 0xD00U},
            {"const GLenum GL_PACK_LSB_FIRST", 0xD01U},
            {"const GLenum GL_PACK_ROW_LENGTH", 0xD02U},
            {"const GLenum GL_PACK_SKIP_ROWS", 0xD03U},
            {"const GLenum GL_PACK_SKIP_PIXELS", 0xD04U},
            {"const GLenum GL_PACK_ALIGNMENT", 0xD05U},
            {"const GLenum GL_MAP_COLOR", 0xD10U},
            {"const GLenum GL_MAP_STENCIL", 0xD11U},
            {"const GLenum GL_INDEX_SHIFT", 0xD12U},
            {"const GLenum GL_INDEX_OFFSET", 0xD13U},
            {"const GLenum GL_RED_SCALE", 0xD14U},
            {"const GLenum GL_RED_BIAS", 0xD15U},
            {"const GLenum GL_ZOOM_X", 0xD16U},
            {"const GLenum GL_ZOOM_Y", 0xD17U},
            {"const GLenum GL_GREEN_SCALE", 0xD18U},
            {"const GLenum GL_GREEN_BIAS", 0xD19U},
            {"const GLenum GL_BLUE_SCALE", 0xD1AU},
            {"const GLenum GL_BLUE_BIAS", 0xD1BU},
            {"const GLenum GL_ALPHA_SCALE", 0xD1CU},
            {"const GLenum GL_ALPHA_BIAS", 0xD1DU},
            {"const GLenum GL_DEPTH_SCALE", 0xD1EU},
            {"const GLenum GL_DEPTH_BIAS", 0xD1FU},
            {"const GLenum GL_MAX_EVAL_ORDER", 0xD30U},
            {"const GLenum GL_MAX_LIGHTS", 0xD31U},
            {"const GLenum GL_MAX_CLIP_PLANES", 0xD32U},
            {"const GLenum GL_MAX_TEXTURE_SIZE", 0xD33U},
            {"const GLenum GL_MAX_PIXEL_MAP_TABLE", 0xD34U},
            {"const GLenum GL_MAX_ATTRIB_STACK_DEPTH", 0xD35U},
            {"const GLenum GL_MAX_MODELVIEW_STACK_DEPTH", 0xD36U},
            {"const GLenum GL_MAX_NAME_STACK_DEPTH", 0xD37U},
            {"const GLenum GL_MAX_PROJECTION_STACK_DEPTH", 0xD38U},
            {"const GLenum GL_MAX_TEXTURE_STACK_DEPTH", 0xD39U},
            {"const GLenum GL_MAX_VIEWPORT_DIMS", 0xD3AU},
            {"const GLenum GL_MAX_CLIENT_ATTRIB_STACK_DEPTH", 0xD3BU},
            {"const GLenum GL_SUBPIXEL_BITS", 0xD50U},
            {"const GLenum GL_INDEX_BITS", 0xD51U},
            {"const GLenum GL_RED_BITS", 0xD52U},
            {"const GLenum GL_GREEN_BITS", 0xD53U},
            {"const GLenum GL_BLUE_BITS", 0xD54U},
            {"const GLenum GL_ALPHA_BITS", 0xD55U},
            {"const GLenum GL_DEPTH_BITS", 0xD56U},
            {"const GLenum GL_STENCIL_BITS", 0xD57U},
            {"const GLenum GL_ACCUM_RED_BITS", 0xD58U},
            {"const GLenum GL_ACCUM_GREEN_BITS", 0xD59U},
            {"const GLenum GL_ACCUM_BLUE_BITS", 0xD5AU},
            {"const GLenum GL_ACCUM_ALPHA_BITS", 0xD5BU},
            {"const GLenum GL_NAME_STACK_DEPTH", 0xD70U},
            {"const GLenum GL_AUTO_NORMAL", 0xD80U},
            {"const GLenum GL_MAP1_COLOR_4", 0xD90U},
            {"const GLenum GL_MAP1_INDEX", 0xD91U},
            {"const GLenum GL_MAP1_NORMAL", 0xD92U},
            {"const GLenum GL_MAP1_TEXTURE_COORD_1", 0xD93U},
            {"const GLenum GL_MAP1_TEXTURE_COORD_2", 0xD94U},
            {"const GLenum GL_MAP1_TEXTURE_COORD_3", 0xD95U},
            {"const GLenum GL_MAP1_TEXTURE_COORD_4", 0xD96U},
            {"const GLenum GL_MAP1_VERTEX_3", 0xD97U},
            {"const GLenum GL_MAP1_VERTEX_4", 0xD98U},
            {"const GLenum GL_MAP2_COLOR_4", 0xDB0U},
            {"const GLenum GL_MAP2_INDEX", 0xDB1U},
            {"const GLenum GL_MAP2_NORMAL", 0xDB2U},
            {"const GLenum GL_MAP2_TEXTURE_COORD_1", 0xDB3U},
            {"const GLenum GL_MAP2_TEXTURE_COORD_2", 0xDB4U},
            {"const GLenum GL_MAP2_TEXTURE_COORD_3", 0xDB5U},
            {"const GLenum GL_MAP2_TEXTURE_COORD_4", 0xDB6U},
            {"const GLenum GL_MAP2_VERTEX_3", 0xDB7U},
            {"const GLenum GL_MAP2_VERTEX_4", 0xDB8U},
            {"const GLenum GL_MAP1_GRID_DOMAIN", 0xDD0U},
            {"const GLenum GL_MAP1_GRID_SEGMENTS", 0xDD1U},
            {"const GLenum GL_MAP2_GRID_DOMAIN", 0xDD2U},
            {"const GLenum GL_MAP2_GRID_SEGMENTS", 0xDD3U},
            {"const GLenum GL_TEXTURE_1D", 0xDE0U},
            {"const GLenum GL_TEXTURE_2D", 0xDE1U},
            {"const GLenum GL_FEEDBACK_BUFFER_POINTER", 0xDF0U},
            {"const GLenum GL_FEEDBACK_BUFFER_SIZE", 0xDF1U},
            {"const GLenum GL_FEEDBACK_BUFFER_TYPE", 0xDF2U},
            {"const GLenum GL_SELECTION_BUFFER_POINTER", 0xDF3U},
            {"const GLenum GL_SELECTION_BUFFER_SIZE", 0xDF4U},
            {"const GLenum GL_TEXTURE_WIDTH", 0x1000U},
            {"const GLenum GL_TEXTURE_HEIGHT", 0x1001U},
            {"const GLenum GL_TEXTURE_INTERNAL_FORMAT", 0x1003U},
            {"const GLenum GL_TEXTURE_BORDER_COLOR", 0x1004U},
            {"const GLenum GL_TEXTURE_BORDER", 0x1005U},
            {"const GLenum GL_DONT_CARE", 0x1100U},
            {"const GLenum GL_FASTEST", 0x1101U},
            {"const GLenum GL_NICEST", 0x1102U},
            {"const GLenum GL_LIGHT0", 0x4000U},
            {"const GLenum GL_LIGHT1", 0x4001U},
            {"const GLenum GL_LIGHT2", 0x4002U},
            {"const GLenum GL_LIGHT3", 0x4003U},
            {"const GLenum GL_LIGHT4", 0x4004U},
            {"const GLenum GL_LIGHT5", 0x4005U},
            {"const GLenum GL_LIGHT6", 0x4006U},
            {"const GLenum GL_LIGHT7", 0x4007U},
            {"const GLenum GL_AMBIENT", 0x1200U},
            {"const GLenum GL_DIFFUSE", 0x1201U},
            {"const GLenum GL_SPECULAR", 0x1202U},
            {"const GLenum GL_POSITION", 0x1203U},
            {"const GLenum GL_SPOT_DIRECTION", 0x1204U},
            {"const GLenum GL_SPOT_EXPONENT", 0x1205U},
            {"const GLenum GL_SPOT_CUTOFF", 0x1206U},
            {"const GLenum GL_CONSTANT_ATTENUATION", 0x1207U},
            {"const GLenum GL_LINEAR_ATTENUATION", 0x1208U},
            {"const GLenum GL_QUADRATIC_ATTENUATION", 0x1209U},
            {"const GLenum GL_COMPILE", 0x1300U},
            {"const GLenum GL_COMPILE_AND_EXECUTE", 0x1301U},
            {"const GLenum GL_CLEAR", 0x1500U},
            {"const GLenum GL_AND", 0x1501U},
            {"const GLenum GL_AND_REVERSE", 0x1502U},
            {"const GLenum GL_COPY", 0x1503U},
            {"const GLenum GL_AND_INVERTED", 0x1504U},
            {"const GLenum GL_NOOP", 0x1505U},
            {"const GLenum GL_XOR", 0x1506U},
            {"const GLenum GL_OR", 0x1507U},
            {"const GLenum GL_NOR", 0x1508U},
            {"const GLenum GL_EQUIV", 0x1509U},
            {"const GLenum GL_INVERT", 0x150AU},
            {"const GLenum GL_OR_REVERSE", 0x150BU},
            {"const GLenum GL_COPY_INVERTED", 0x150CU},
            {"const GLenum GL_OR_INVERTED", 0x150DU},
            {"const GLenum GL_NAND", 0x150EU},
            {"const GLenum GL_SET", 0x150FU},
            {"const GLenum GL_EMISSION", 0x1600U},
            {"const GLenum GL_SHININESS", 0x1601U},
            {"const GLenum GL_AMBIENT_AND_DIFFUSE", 0x1602U},
            {"const GLenum GL_COLOR_INDEXES", 0x1603U},
            {"const GLenum GL_MODELVIEW", 0x1700U},
            {"const GLenum GL_PROJECTION", 0x1701U},
            {"const GLenum GL_TEXTURE", 0x1702U},
            {"const GLenum GL_COLOR", 0x1800U},
            {"const GLenum GL_DEPTH", 0x1801U},
            {"const GLenum GL_STENCIL", 0x1802U},
            {"const GLenum GL_COLOR_INDEX", 0x1900U},
            {"const GLenum GL_STENCIL_INDEX", 0x1901U},
            {"const GLenum GL_DEPTH_COMPONENT", 0x1902U},
            {"const GLenum GL_RED", 0x1903U},
            {"const GLenum GL_GREEN", 0x1904U},
            {"const GLenum GL_BLUE", 0x1905U},
            {"const GLenum GL_ALPHA", 0x1906U},
            {"const GLenum GL_RGB", 0x1907U},
            {"const GLenum GL_RGBA", 0x1908U},
            {"const GLenum GL_LUMINANCE", 0x1909U},
            {"const GLenum GL_LUMINANCE_ALPHA", 0x190AU},
            {"const GLenum GL_PIXEL_MAP_I_TO_I", 0xC70U},
            {"const GLenum GL_PIXEL_MAP_S_TO_S", 0xC71U},
            {"const GLenum GL_PIXEL_MAP_I_TO_R", 0xC72U},
            {"const GLenum GL_PIXEL_MAP_I_TO_G", 0xC73U},
            {"const GLenum GL_PIXEL_MAP_I_TO_B", 0xC74U},
            {"const GLenum GL_PIXEL_MAP_I_TO_A", 0xC75U},
            {"const GLenum GL_PIXEL_MAP_R_TO_R", 0xC76U},
            {"const GLenum GL_PIXEL_MAP_G_TO_G", 0xC77U},
            {"const GLenum GL_PIXEL_MAP_B_TO_B", 0xC78U},
            {"const GLenum GL_PIXEL_MAP_A_TO_A", 0xC79U},
            {"const GLenum GL_BITMAP", 0x1A00U},
            {"const GLenum GL_POINT", 0x1B00U},
            {"const GLenum GL_LINE", 0x1B01U},
            {"const GLenum GL_FILL", 0x1B02U},
            {"const GLenum GL_RENDER", 0x1C00U},
            {"const GLenum GL_FEEDBACK", 0x1C01U},
            {"const GLenum GL_SELECT", 0x1C02U},
            {"const GLenum GL_FLAT", 0x1D00U},
            {"const GLenum GL_SMOOTH", 0x1D01U},
            {"const GLenum GL_KEEP", 0x1E00U},
            {"const GLenum GL_REPLACE", 0x1E01U},
            {"const GLenum GL_INCR", 0x1E02U},
            {"const GLenum GL_DECR", 0x1E03U},
            {"const GLenum GL_VENDOR", 0x1F00U},
            {"const GLenum GL_RENDERER", 0x1F01U},
            {"const GLenum GL_VERSION", 0x1F02U},
            {"const GLenum GL_EXTENSIONS", 0x1F03U},
            {"const GLenum GL_S", 0x2000U},
            {"const GLenum GL_T", 0x2001U},
            {"const GLenum GL_R", 0x2002U},
            {"const GLenum GL_Q", 0x2003U},
            {"const GLenum GL_MODULATE", 0x2100U},
            {"const GLenum GL_DECAL", 0x2101U},
            {"const GLenum GL_TEXTURE_ENV_MODE", 0x2200U},
            {"const GLenum GL_TEXTURE_ENV_COLOR", 0x2201U},
            {"const GLenum GL_TEXTURE_ENV", 0x2300U},
            {"const GLenum GL_EYE_LINEAR", 0x2400U},
            {"const GLenum GL_OBJECT_LINEAR", 0x2401U},
            {"const GLenum GL_SPHERE_MAP", 0x2402U},
            {"const GLenum GL_TEXTURE_GEN_MODE", 0x2500U},
            {"const GLenum GL_OBJECT_PLANE", 0x2501U},
            {"const GLenum GL_EYE_PLANE", 0x2502U},
            {"const GLenum GL_NEAREST", 0x2600U},
            {"const GLenum GL_LINEAR", 0x2601U},
            {"const GLenum GL_NEAREST_MIPMAP_NEAREST", 0x2700U},
            {"const GLenum GL_LINEAR_MIPMAP_NEAREST", 0x2701U},
            {"const GLenum GL_NEAREST_MIPMAP_LINEAR", 0x2702U},
            {"const GLenum GL_LINEAR_MIPMAP_LINEAR", 0x2703U},
            {"const GLenum GL_TEXTURE_MAG_FILTER", 0x2800U},
            {"const GLenum GL_TEXTURE_MIN_FILTER", 0x2801U},
            {"const GLenum GL_TEXTURE_WRAP_S", 0x2802U},
            {"const GLenum GL_TEXTURE_WRAP_T", 0x2803U},
            {"const GLenum GL_CLAMP", 0x2900U},
            {"const GLenum GL_REPEAT", 0x2901U},
            {"const GLbitfield GL_CLIENT_PIXEL_STORE_BIT", 0x1U},
            {"const GLbitfield GL_CLIENT_VERTEX_ARRAY_BIT", 0x2U},
            {"const GLenum GL_CLIENT_ALL_ATTRIB_BITS", 0xFFFFFFFFU},
            {"const GLenum GL_POLYGON_OFFSET_FACTOR", 0x8038U},
            {"const GLenum GL_POLYGON_OFFSET_UNITS", 0x2A00U},
            {"const GLenum GL_POLYGON_OFFSET_POINT", 0x2A01U},
            {"const GLenum GL_POLYGON_OFFSET_LINE", 0x2A02U},
            {"const GLenum GL_POLYGON_OFFSET_FILL", 0x8037U},
            {"const GLenum GL_ALPHA4", 0x803BU},
            {"const GLenum GL_ALPHA8", 0x803CU},
            {"const GLenum GL_ALPHA12", 0x803DU},
            {"const GLenum GL_ALPHA16", 0x803EU},
            {"const GLenum GL_LUMINANCE4", 0x803FU},
            {"const GLenum GL_LUMINANCE8", 0x8040U},
            {"const GLenum GL_LUMINANCE12", 0x8041U},
            {"const GLenum GL_LUMINANCE16", 0x8042U},
            {"const GLenum GL_LUMINANCE4_ALPHA4", 0x8043U},
            {"const GLenum GL_LUMINANCE6_ALPHA2", 0x8044U},
            {"const GLenum GL_LUMINANCE8_ALPHA8", 0x8045U},
            {"const GLenum GL_LUMINANCE12_ALPHA4", 0x8046U},
            {"const GLenum GL_LUMINANCE12_ALPHA12", 0x8047U},
            {"const GLenum GL_LUMINANCE16_ALPHA16", 0x8048U},
            {"const GLenum GL_INTENSITY", 0x8049U},
            {"const GLenum GL_INTENSITY4", 0x804AU},
            {"const GLenum GL_INTENSITY8", 0x804BU},
            {"const GLenum GL_INTENSITY12", 0x804CU},
            {"const GLenum GL_INTENSITY16", 0x804DU},
            {"const GLenum GL_R3_G3_B2", 0x2A10U},
            {"const GLenum GL_RGB4", 0x804FU},
            {"const GLenum GL_RGB5", 0x8050U},
            {"const GLenum GL_RGB8", 0x8051U},
            {"const GLenum GL_RGB10", 0x8052U},
            {"const GLenum GL_RGB12", 0x8053U},
            {"const GLenum GL_RGB16", 0x8054U},
            {"const GLenum GL_RGBA2", 0x8055U},
            {"const GLenum GL_RGBA4", 0x8056U},
            {"const GLenum GL_RGB5_A1", 0x8057U},
            {"const GLenum GL_RGBA8", 0x8058U},
            {"const GLenum GL_RGB10_A2", 0x8059U},
            {"const GLenum GL_RGBA12", 0x805AU},
            {"const GLenum GL_RGBA16", 0x805BU},
            {"const GLenum GL_TEXTURE_RED_SIZE", 0x805CU},
            {"const GLenum GL_TEXTURE_GREEN_SIZE", 0x805DU},
            {"const GLenum GL_TEXTURE_BLUE_SIZE", 0x805EU},
            {"const GLenum GL_TEXTURE_ALPHA_SIZE", 0x805FU},
            {"const GLenum GL_TEXTURE_LUMINANCE_SIZE", 0x8060U},
            {"const GLenum GL_TEXTURE_INTENSITY_SIZE", 0x8061U},
            {"const GLenum GL_PROXY_TEXTURE_1D", 0x8063U},
            {"const GLenum GL_PROXY_TEXTURE_2D", 0x8064U},
            {"const GLenum GL_TEXTURE_PRIORITY", 0x8066U},
            {"const GLenum GL_TEXTURE_RESIDENT", 0x8067U},
            {"const GLenum GL_TEXTURE_BINDING_1D", 0x8068U},
            {"const GLenum GL_TEXTURE_BINDING_2D", 0x8069U},
            {"const GLenum GL_VERTEX_ARRAY", 0x8074U},
            {"const GLenum GL_NORMAL_ARRAY", 0x8075U},
            {"const GLenum GL_COLOR_ARRAY", 0x8076U},
            {"const GLenum GL_INDEX_ARRAY", 0x8077U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY", 0x8078U},
            {"const GLenum GL_EDGE_FLAG_ARRAY", 0x8079U},
            {"const GLenum GL_VERTEX_ARRAY_SIZE", 0x807AU},
            {"const GLenum GL_VERTEX_ARRAY_TYPE", 0x807BU},
            {"const GLenum GL_VERTEX_ARRAY_STRIDE", 0x807CU},
            {"const GLenum GL_NORMAL_ARRAY_TYPE", 0x807EU},
            {"const GLenum GL_NORMAL_ARRAY_STRIDE", 0x807FU},
            {"const GLenum GL_COLOR_ARRAY_SIZE", 0x8081U},
            {"const GLenum GL_COLOR_ARRAY_TYPE", 0x8082U},
            {"const GLenum GL_COLOR_ARRAY_STRIDE", 0x8083U},
            {"const GLenum GL_INDEX_ARRAY_TYPE", 0x8085U},
            {"const GLenum GL_INDEX_ARRAY_STRIDE", 0x8086U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_SIZE", 0x8088U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_TYPE", 0x8089U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_STRIDE", 0x808AU},
            {"const GLenum GL_EDGE_FLAG_ARRAY_STRIDE", 0x808CU},
            {"const GLenum GL_VERTEX_ARRAY_POINTER", 0x808EU},
            {"const GLenum GL_NORMAL_ARRAY_POINTER", 0x808FU},
            {"const GLenum GL_COLOR_ARRAY_POINTER", 0x8090U},
            {"const GLenum GL_INDEX_ARRAY_POINTER", 0x8091U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_POINTER", 0x8092U},
            {"const GLenum GL_EDGE_FLAG_ARRAY_POINTER", 0x8093U},
            {"const GLenum GL_V2F", 0x2A20U},
            {"const GLenum GL_V3F", 0x2A21U},
            {"const GLenum GL_C4UB_V2F", 0x2A22U},
            {"const GLenum GL_C4UB_V3F", 0x2A23U},
            {"const GLenum GL_C3F_V3F", 0x2A24U},
            {"const GLenum GL_N3F_V3F", 0x2A25U},
            {"const GLenum GL_C4F_N3F_V3F", 0x2A26U},
            {"const GLenum GL_T2F_V3F", 0x2A27U},
            {"const GLenum GL_T4F_V4F", 0x2A28U},
            {"const GLenum GL_T2F_C4UB_V3F", 0x2A29U},
            {"const GLenum GL_T2F_C3F_V3F", 0x2A2AU},
            {"const GLenum GL_T2F_N3F_V3F", 0x2A2BU},
            {"const GLenum GL_T2F_C4F_N3F_V3F", 0x2A2CU},
            {"const GLenum GL_T4F_C4F_N3F_V4F", 0x2A2DU},
            {"const GLenum GL_EXT_vertex_array", 0x1U},
            {"const GLenum GL_EXT_bgra", 0x1U},
            {"const GLenum GL_EXT_paletted_texture", 0x1U},
            {"const GLenum GL_VERTEX_ARRAY_EXT", 0x8074U},
            {"const GLenum GL_NORMAL_ARRAY_EXT", 0x8075U},
            {"const GLenum GL_COLOR_ARRAY_EXT", 0x8076U},
            {"const GLenum GL_INDEX_ARRAY_EXT", 0x8077U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_EXT", 0x8078U},
            {"const GLenum GL_EDGE_FLAG_ARRAY_EXT", 0x8079U},
            {"const GLenum GL_VERTEX_ARRAY_SIZE_EXT", 0x807AU},
            {"const GLenum GL_VERTEX_ARRAY_TYPE_EXT", 0x807BU},
            {"const GLenum GL_VERTEX_ARRAY_STRIDE_EXT", 0x807CU},
            {"const GLenum GL_VERTEX_ARRAY_COUNT_EXT", 0x807DU},
            {"const GLenum GL_NORMAL_ARRAY_TYPE_EXT", 0x807EU},
            {"const GLenum GL_NORMAL_ARRAY_STRIDE_EXT", 0x807FU},
            {"const GLenum GL_NORMAL_ARRAY_COUNT_EXT", 0x8080U},
            {"const GLenum GL_COLOR_ARRAY_SIZE_EXT", 0x8081U},
            {"const GLenum GL_COLOR_ARRAY_TYPE_EXT", 0x8082U},
            {"const GLenum GL_COLOR_ARRAY_STRIDE_EXT", 0x8083U},
            {"const GLenum GL_COLOR_ARRAY_COUNT_EXT", 0x8084U},
            {"const GLenum GL_INDEX_ARRAY_TYPE_EXT", 0x8085U},
            {"const GLenum GL_INDEX_ARRAY_STRIDE_EXT", 0x8086U},
            {"const GLenum GL_INDEX_ARRAY_COUNT_EXT", 0x8087U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_SIZE_EXT", 0x8088U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_TYPE_EXT", 0x8089U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_STRIDE_EXT", 0x808AU},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_COUNT_EXT", 0x808BU},
            {"const GLenum GL_EDGE_FLAG_ARRAY_STRIDE_EXT", 0x808CU},
            {"const GLenum GL_EDGE_FLAG_ARRAY_COUNT_EXT", 0x808DU},
            {"const GLenum GL_VERTEX_ARRAY_POINTER_EXT", 0x808EU},
            {"const GLenum GL_NORMAL_ARRAY_POINTER_EXT", 0x808FU},
            {"const GLenum GL_COLOR_ARRAY_POINTER_EXT", 0x8090U},
            {"const GLenum GL_INDEX_ARRAY_POINTER_EXT", 0x8091U},
            {"const GLenum GL_TEXTURE_COORD_ARRAY_POINTER_EXT", 0x8092U},
            {"const GLenum GL_EDGE_FLAG_ARRAY_POINTER_EXT", 0x8093U},
            {"const GLenum GL_DOUBLE_EXT", 0x140AU},
            {"const GLenum GL_BGR_EXT", 0x80E0U},
            {"const GLenum GL_BGRA_EXT", 0x80E1U},
            {"const GLenum GL_COLOR_TABLE_FORMAT_EXT", 0x80D8U},
            {"const GLenum GL_COLOR_TABLE_WIDTH_EXT", 0x80D9U},
            {"const GLenum GL_COLOR_TABLE_RED_SIZE_EXT", 0x80DAU},
            {"const GLenum GL_COLOR_TABLE_GREEN_SIZE_EXT", 0x80DBU},
            {"const GLenum GL_COLOR_TABLE_BLUE_SIZE_EXT", 0x80DCU},
            {"const GLenum GL_COLOR_TABLE_ALPHA_SIZE_EXT", 0x80DDU},
            {"const GLenum GL_COLOR_TABLE_LUMINANCE_SIZE_EXT", 0x80DEU},
            {"const GLenum GL_COLOR_TABLE_INTENSITY_SIZE_EXT", 0x80DFU},
            {"const GLenum GL_COLOR_INDEX1_EXT", 0x80E2U},
            {"const GLenum GL_COLOR_INDEX2_EXT", 0x80E3U},
            {"const GLenum GL_COLOR_INDEX4_EXT", 0x80E4U},
            {"const GLenum GL_COLOR_INDEX8_EXT", 0x80E5U},
            {"const GLenum GL_COLOR_INDEX12_EXT", 0x80E6U},
            {"const GLenum GL_COLOR_INDEX16_EXT", 0x80E7U},
            {"const GLenum GL_LOGIC_OP", 0xBF1U},
            {"const GLenum GL_TEXTURE_COMPONENTS", 0x1003U},
        };

        // The entry points the checked calls go through, taken from the library as it loads.
        struct CWrappedEntryPoints
        {
            // The types come from the GL header through decltype, which does not evaluate its
            // operand, so naming the functions here makes no reference the linker would have to
            // resolve. A pointer stays null until LoadLibrary has copied in a full set. The
            // wrappers call without a null check, relying on being reachable from scripts only
            // after RegisterAll has seen a loaded library.
            decltype(&::glLightfv) m_Lightfv = nullptr;
            decltype(&::glLightiv) m_Lightiv = nullptr;
            decltype(&::glMaterialfv) m_Materialfv = nullptr;
            decltype(&::glMaterialiv) m_Materialiv = nullptr;
            // Needed by AnyClientArrayEnabled and not by a wrapper of its own: the script's
            // glIsEnabled is bound directly to the library, while this pointer serves the check
            // made before array drawing.
            decltype(&::glIsEnabled) m_IsEnabled = nullptr;
            // Begin and End go through here because they also maintain t_Primitive. Binding the
            // script's glBegin directly would leave the array check asking GL at a time when GL
            // gives no answer.
            decltype(&::glBegin) m_Begin = nullptr;
            decltype(&::glEnd) m_End = nullptr;
            // Called after NoClientArrayEnabled has agreed, as is the next one; with an array
            // enabled the wrapper raises a script exception and this pointer is not used.
            decltype(&::glDrawArrays) m_DrawArrays = nullptr;
            decltype(&::glArrayElement) m_ArrayElement = nullptr;
        };
        // Set once, before the first engine is given the interface; a later library (tests name others) replaces
        // them only when it has every entry point, and no library is ever unloaded, so what engines were given
        // stays callable.
        CWrappedEntryPoints g_GL;

        // The GL library is loaded at the first registration, not with this library: it brings the renderer with it
        // (a compiler among other things, and thread-local storage of the initial kind, which a library loaded
        // into a running host may find no room for), which only programs whose scripts draw with OpenGL need.
        struct CLibrary
        {
            // Guards the members below. LoadLibrary holds it across the whole load, and
            // SetOpenGLLibraryName takes it too, so the name cannot change while dlopen is reading
            // it and two threads registering at once cause one load.
            std::mutex m_Mutex;
            // Used for the next load and in its error text. Changing it does nothing to a library
            // already loaded until a registration comes along and finds m_Tried cleared.
            std::string m_Name = kDefaultLibraryName;
            // Says that the load was attempted, not that it worked. A failure is remembered as
            // well: with no usable library, a program that registers three engines runs dlopen
            // once and gets the same reason three times. SetOpenGLLibraryName clears the flag and
            // so allows another attempt.
            bool m_Tried = false;
            // Set once the library has opened and the nine pointers of CWrappedEntryPoints were
            // all found; null after a failed attempt. RegisterAll uses it for its own dlsym
            // lookups, so a non-null value has to stand for a library that is still open.
            void* m_Handle = nullptr;
            // The reason for the last failure, empty after a success. It is stored so that later
            // calls, which skip the load, can still report why there is no library.
            std::string m_Error;
        };

        // Building the object inside a function makes it ready at the first call, even when that
        // call comes from another file's static initialisation. The language guarantees that
        // threads arriving together build it once.
        CLibrary& Library()
        {
            // The object is never deleted, so no destructor runs for it at program exit. Code that
            // still runs during shutdown finds a working mutex and name instead of destroyed ones.
            static CLibrary* const s_Library = new CLibrary;
            return *s_Library;
        }

        // Looks one function up and stores it with the type of the pointer passed in, so the
        // caller states no type: T is deduced from the member. On failure entry is left as it was
        // and error names the function, as in "the OpenGL library has no glBegin"; on success
        // error is not touched.
        template <class T> bool Resolve(void* handle, const char* name, T& entry, std::string& error)
        {
            // The lookup goes through the handle and not the global scope. The library is opened
            // with RTLD_LOCAL, so its names are not visible to a global search.
            void* address = dlsym(handle, name);
            if (address == nullptr)
            {
                error = "the OpenGL library has no " + std::string(name);
                return false;
            }
            // Turning an object pointer into a function pointer is only conditionally supported in
            // C++, but POSIX requires it to work for what dlsym returns. The cast takes the type
            // on trust, so the name and the member in a call to Resolve must belong together.
            entry = reinterpret_cast<T>(address);
            return true;
        }

        // The library's handle, loaded on the first call; null, with the reason in error, when it cannot be.
        void* LoadLibrary(std::string& error)
        {
            // The first call does the work and later ones return what it found, until a new name
            // is set. The outcome is a handle with an empty error or null with a reason, and in
            // both cases the library record is left complete for the next caller.
            CLibrary& library = Library();
            // Held to the end of the function, so a second thread waits for a load in progress and
            // then reads its finished result. The copies of m_Error and m_Handle at the end are
            // also made under it and therefore belong to the same attempt.
            const std::lock_guard<std::mutex> lock(library.m_Mutex);
            if (!library.m_Tried)
            {
                // Set before the attempt, so every way through the block counts as tried,
                // including the two that fail. Another try needs SetOpenGLLibraryName.
                library.m_Tried = true;
                // After a change of name this may still hold the previous library's handle. It is
                // dropped without dlclose, because engines registered earlier keep calling
                // addresses inside that library. Left in place, it would be returned as a success
                // when the new library fails to load.
                library.m_Handle = nullptr;
                library.m_Error.clear();
                // Discards an error left by some earlier dl call, so that the text read after a
                // failed dlopen belongs to that dlopen.
                dlerror();
                // RTLD_NOW binds the library's undefined function symbols during the load, so an
                // incomplete installation shows up here as an error text and not later in the
                // middle of a script's drawing call. RTLD_LOCAL keeps its names from satisfying
                // lookups of libraries loaded afterwards.
                void* handle = dlopen(library.m_Name.c_str(), RTLD_NOW | RTLD_LOCAL);
                if (handle == nullptr)
                {
                    // dlerror may return null, and building a std::string from a null pointer is
                    // undefined, so the library's name takes the place of the reason then. The
                    // text is copied into m_Error at once, as a later dl call may overwrite the
                    // buffer it lives in.
                    const char* reason = dlerror();
                    library.m_Error = "the OpenGL library could not be loaded: " +
                                      std::string(reason != nullptr ? reason : library.m_Name);
                }
                else
                {
                    // Filled apart from g_GL, so that a library lacking one of the functions does
                    // not leave g_GL half changed. The pointers of a library loaded before stay
                    // usable when the new one is refused.
                    CWrappedEntryPoints entries;
                    std::string missing;
                    // The chain stops at the first function that is missing, so the message names
                    // that one and the rest are not looked up. If glEnd were absent, glDrawArrays
                    // and glArrayElement would not be tried and missing would read "the OpenGL
                    // library has no glEnd".
                    if (Resolve(handle, "glLightfv", entries.m_Lightfv, missing) &&
                        Resolve(handle, "glLightiv", entries.m_Lightiv, missing) &&
                        Resolve(handle, "glMaterialfv", entries.m_Materialfv, missing) &&
                        Resolve(handle, "glMaterialiv", entries.m_Materialiv, missing) &&
                        Resolve(handle, "glIsEnabled", entries.m_IsEnabled, missing) &&
                        Resolve(handle, "glBegin", entries.m_Begin, missing) &&
                        Resolve(handle, "glEnd", entries.m_End, missing) &&
                        Resolve(handle, "glDrawArrays", entries.m_DrawArrays, missing) &&
                        Resolve(handle, "glArrayElement", entries.m_ArrayElement, missing))
                    {
                        // The whole set is replaced in one assignment, and before the handle is
                        // published, so a non-null m_Handle implies that the wrappers have their
                        // pointers. Wrappers read g_GL at the time of each call and so follow this
                        // change, while directly bound functions keep the address their engine was
                        // given.
                        g_GL = entries;
                        library.m_Handle = handle;
                    }
                    else
                    {
                        // The library's name is added because the text of Resolve does not have
                        // it, and the name can be changed at run time. The result has the form
                        // "the OpenGL library has no glEnd (name)".
                        library.m_Error = missing + " (" + library.m_Name + ")";
                        // Nothing of it was handed out.
                        dlclose(handle);
                    }
                }
            }
            // Runs for fresh and remembered results alike. After a success it empties the caller's
            // string, which matters to RegisterAll: it passes its own error parameter in and may
            // write a later reason to it.
            error = library.m_Error;
            return library.m_Handle;
        }

        // The function a declaration names: the word before its parameters.
        std::string NameIn(const char* declaration)
        {
            // Works backwards from the parenthesis, so the return type need not be known. In "void
            // glAccum (GLenum op, GLfloat value) " the parenthesis is at index 13, skipping the
            // space moves end to 12, and the scan for the previous space stops with begin at 5,
            // which gives the seven characters "glAccum". The declaration has to contain a
            // parenthesis.
            const std::string text(declaration);
            std::size_t end = text.find('(');
            // The table writes a space between name and parameters. Without this step end would
            // stay behind that space, the next loop would stop at once, and the result would be an
            // empty name.
            while (end > 0 && text[end - 1] == ' ')
                --end;
            // Scans back to the space after the return type, or to the start of the text when
            // there is none. A declaration with a pointer or reference mark attached to its name
            // would keep that mark in the result, so the table's simple form "type name (" is
            // required.
            std::size_t begin = end;
            while (begin > 0 && text[begin - 1] != ' ')
                --begin;
            return text.substr(begin, end - begin);
        }

        // Raises a script exception in the running script; nothing outside one.
        void Raise(const std::string& text)
        {
            // The active context is that of the script running on the calling thread, null when
            // there is none. SetException marks the context and returns, so the C++ code carries
            // on afterwards: callers must return without making their GL call, and the script
            // stops when the native function comes back.
            AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext();
            // An exception already set is kept, so the script reports the first cause and not a
            // later one. The second argument lets the script's own try and catch handle it.
            if (context != nullptr && context->GetState() != AngelScript::asEXECUTION_EXCEPTION)
                context->SetException(text.c_str(), true);
        }

        const char* NameOf(GLenum value, std::initializer_list<std::pair<GLenum, const char*>> names)
        {
            for (const auto& [known, name] : names)
                if (known == value)
                    return name;
            return nullptr;
        }

        // What GL reads for a parameter name of glLight*v and glMaterial*v, with the name for messages.
        struct CParameter
        {
            // The GL name for the error message, or null for a parameter the tables do not know;
            // ValuesFor then prints the number instead.
            const char* m_Name;
            // The smallest number of array elements for which GL stays inside the array. It must
            // be at least 1, since ValuesFor takes the address of element 0 as soon as this count
            // is met.
            std::size_t m_Count;
        };

        // GL receives a bare pointer and decides by pname how far to read, so the length check has
        // to know the same counts. A count that is too small here would let GL read past the end
        // of the script's array; one that is too large would refuse correct scripts.
        CParameter LightParameter(GLenum pname)
        {
            switch (pname)
            {
            case GL_AMBIENT:
                return {"GL_AMBIENT", 4};
            case GL_DIFFUSE:
                return {"GL_DIFFUSE", 4};
            case GL_SPECULAR:
                return {"GL_SPECULAR", 4};
            case GL_POSITION:
                return {"GL_POSITION", 4};
            // A direction is three numbers, unlike GL_POSITION, whose fourth value is the
            // homogeneous coordinate. Asking for four here would turn away a script that passes a
            // correct array of three.
            case GL_SPOT_DIRECTION:
                return {"GL_SPOT_DIRECTION", 3};
            // The exponent, the cutoff and the three attenuation factors are single numbers, yet
            // scripts still pass them to the vector calls in an array of one element. The forms
            // glLightf and glLighti take them without an array.
            case GL_SPOT_EXPONENT:
                return {"GL_SPOT_EXPONENT", 1};
            case GL_SPOT_CUTOFF:
                return {"GL_SPOT_CUTOFF", 1};
            case GL_CONSTANT_ATTENUATION:
                return {"GL_CONSTANT_ATTENUATION", 1};
            case GL_LINEAR_ATTENUATION:
                return {"GL_LINEAR_ATTENUATION", 1};
            case GL_QUADRATIC_ATTENUATION:
                return {"GL_QUADRATIC_ATTENUATION", 1};
            default:
                // GL refuses it; the most any name reads.
                return {nullptr, 4};
            }
        }

        // Kept apart from the light table because the accepted names differ: emission, shininess
        // and colour indexes belong to materials, while position, spot and attenuation belong to
        // lights. A light name passed here falls to the default case.
        CParameter MaterialParameter(GLenum pname)
        {
            switch (pname)
            {
            case GL_AMBIENT:
                return {"GL_AMBIENT", 4};
            case GL_DIFFUSE:
                return {"GL_DIFFUSE", 4};
            case GL_SPECULAR:
                return {"GL_SPECULAR", 4};
            case GL_EMISSION:
                return {"GL_EMISSION", 4};
            // One colour of four values that GL applies to both properties, so the array needs
            // four elements and not eight.
            case GL_AMBIENT_AND_DIFFUSE:
                return {"GL_AMBIENT_AND_DIFFUSE", 4};
            case GL_SHININESS:
                return {"GL_SHININESS", 1};
            // Three indexes, for the ambient, diffuse and specular colour in colour index mode,
            // and not the four components of an RGBA colour.
            case GL_COLOR_INDEXES:
                return {"GL_COLOR_INDEXES", 3};
            default:
                // An unknown name with an array of four or more is passed on, and GL answers it
                // with its own GL_INVALID_ENUM. Four is the largest count of the cases above. A
                // shorter array raises the script exception first, with the number in place of a
                // name.
                return {nullptr, 4};
            }
        }

        // The array's first element when it holds what GL reads for the parameter; else a script exception naming
        // the parameter, and null.
        const void* ValuesFor(const char* function, const CParameter& parameter, GLenum pname,
                              const AngelScript::CScriptArray& values)
        {
            // Longer arrays are accepted and the surplus is ignored, so a script may reuse a four
            // element array for GL_SPOT_DIRECTION. Every count is at least 1, so an empty array
            // does not get as far as At(0). With two elements the same parameter gives "glLightfv:
            // GL_SPOT_DIRECTION takes 3 values, the array holds 2".
            if (values.GetSize() >= parameter.m_Count)
                return values.At(0);
            // Filled only for a parameter without a name, and read only then. The longest text is
            // 0xFFFFFFFF, ten characters and the terminator, so sixteen bytes are enough; smaller
            // numbers are padded to four digits, as in 0x0012 for 18.
            char unnamed[16];
            if (parameter.m_Name == nullptr)
                std::snprintf(unnamed, sizeof unnamed, "0x%04X", pname);
            // The count decides between singular and plural: an empty array for GL_SHININESS gives
            // "glMaterialfv: GL_SHININESS takes 1 value, the array holds 0". The unknown parameter
            // 0x1234 with two elements reads "glLightfv: 0x1234 takes 4 values, the array holds
            // 2".
            Raise(std::string(function) + ": " + (parameter.m_Name != nullptr ? parameter.m_Name : unnamed) +
                  " takes " + std::to_string(parameter.m_Count) + (parameter.m_Count == 1 ? " value" : " values") +
                  ", the array holds " + std::to_string(values.GetSize()));
            // Raise does not leave this function, so null is what tells the wrapper to skip the GL
            // call.
            return nullptr;
        }

        // The cast to GLfloat rests on the declaration this is registered with, array<GLfloat>,
        // whose elements are floats stored one after another. Registering it for another element
        // type would compile and hand GL wrongly read numbers. The light is not checked here, as a
        // bad one does not change how much memory GL reads.
        void Lightfv(GLenum light, GLenum pname, const AngelScript::CScriptArray& values)
        {
            if (const void* first = ValuesFor("glLightfv", LightParameter(pname), pname, values))
                g_GL.m_Lightfv(light, pname, static_cast<const GLfloat*>(first));
        }

        // The integer form has its own wrapper because the element type differs, while the counts
        // are the same. The array is read in place, with no copy, during the call, so it needs to
        // live no longer than that.
        void Lightiv(GLenum light, GLenum pname, const AngelScript::CScriptArray& values)
        {
            if (const void* first = ValuesFor("glLightiv", LightParameter(pname), pname, values))
                g_GL.m_Lightiv(light, pname, static_cast<const GLint*>(first));
        }

        // Uses the material table, which must not be swapped for the light one: GL_SHININESS is
        // missing there and would ask for four values where GL reads one. The face is passed on
        // unchecked, and GL reports an unsuitable one through glGetError.
        void Materialfv(GLenum face, GLenum pname, const AngelScript::CScriptArray& values)
        {
            if (const void* first = ValuesFor("glMaterialfv", MaterialParameter(pname), pname, values))
                g_GL.m_Materialfv(face, pname, static_cast<const GLfloat*>(first));
        }

        // Shares MaterialParameter with the float form, so a change to a count there applies to
        // both. As in the other three wrappers, a refused array leaves the GL state untouched,
        // because the GL call sits inside the test.
        void Materialiv(GLenum face, GLenum pname, const AngelScript::CScriptArray& values)
        {
            if (const void* first = ValuesFor("glMaterialiv", MaterialParameter(pname), pname, values))
                g_GL.m_Materialiv(face, pname, static_cast<const GLint*>(first));
        }

        // The client arrays a script can enable, and those of later versions that glEnableClientState also takes.
        constexpr GLenum kClientArrays[] = {GL_VERTEX_ARRAY,    GL_NORMAL_ARRAY,         GL_COLOR_ARRAY,
                                            GL_INDEX_ARRAY,     GL_TEXTURE_COORD_ARRAY,  GL_EDGE_FLAG_ARRAY,
                                            GL_FOG_COORD_ARRAY, GL_SECONDARY_COLOR_ARRAY};

        // Whether a client array is enabled. GL answers no question between glBegin and glEnd, so what held at the
        // script's glBegin is kept until its glEnd (GL refuses to change the arrays in between).
        struct CPrimitiveState
        {
            // True from the script's glBegin until its glEnd, as seen by the wrappers below. It
            // selects where AnyClientArrayEnabled gets its answer: from GL while false, from
            // m_ArraysEnabled while true.
            bool m_Inside = false;
            // Has a meaning only while m_Inside is true. After glEnd the old value remains, but it
            // is not read again before the next glBegin has replaced it.
            bool m_ArraysEnabled = false;
        };
        // One state per thread, matching GL, where a context is current on one thread at a time
        // and glBegin affects the calling thread's context. A shared state would let a primitive
        // open on one thread decide the answer on another.
        thread_local CPrimitiveState t_Primitive;

        // Asks about every kind of array in the list and not just the vertex array, since any
        // enabled one makes GL fetch data through its pointer. The first that is enabled settles
        // the answer.
        bool AnyClientArrayEnabled()
        {
            // Between glBegin and glEnd a call to glIsEnabled is itself an error and returns
            // GL_FALSE, so an enabled array would look disabled. The answer taken at glBegin is
            // used instead.
            if (t_Primitive.m_Inside)
                return t_Primitive.m_ArraysEnabled;
            for (const GLenum array : kClientArrays)
                if (g_GL.m_IsEnabled(array) != GL_FALSE)
                    return true;
            return false;
        }

        // Takes the answer about the arrays while GL can still give it and then opens the
        // primitive. The order is needed twice over: the query must come before GL's glBegin, and
        // before m_Inside is set, because with the flag set AnyClientArrayEnabled would return the
        // value left from an earlier primitive.
        void Begin(GLenum mode)
        {
            // A second glBegin without a glEnd in between keeps the answer of the first, since GL
            // may already be inside a primitive and could not be asked again.
            if (!t_Primitive.m_Inside)
                t_Primitive.m_ArraysEnabled = AnyClientArrayEnabled();
            t_Primitive.m_Inside = true;
            g_GL.m_Begin(mode);
        }

        // Closes the primitive and sends later checks back to GL, so arrays enabled or disabled
        // after this point are noticed. The script's glEnd therefore has to be bound to this
        // function and not to the library's.
        void End()
        {
            g_GL.m_End();
            // Cleared after GL's own glEnd, so the flag falls only when GL is ready to answer
            // glIsEnabled again.
            t_Primitive.m_Inside = false;
        }

        // Whether drawing from the client arrays is safe: none is enabled, as scripts cannot point them at
        // anything. Else a script exception.
        bool NoClientArrayEnabled(const char* function)
        {
            // Scripts can call glEnableClientState, but the table in RegisterAll has no
            // glVertexPointer or similar call. With an array enabled, GL would fetch vertices
            // through a pointer the script has not set, so the draw is refused before it reaches
            // the library.
            if (!AnyClientArrayEnabled())
                return true;
            // A script that calls glEnableClientState(GL_VERTEX_ARRAY) and then glDrawArrays ends
            // with "glDrawArrays: a client array is enabled, and scripts cannot give it its data".
            // After glDisableClientState for the same array the call goes through again.
            Raise(std::string(function) + ": a client array is enabled, and scripts cannot give it its data");
            return false;
        }

        // Mode, first and count are not examined: with no array enabled there is no array memory
        // for them to index, and GL reports bad values itself. A refused call shows as a script
        // exception and leaves no code for glGetError.
        void DrawArrays(GLenum mode, GLint first, GLsizei count)
        {
            if (NoClientArrayEnabled("glDrawArrays"))
                g_GL.m_DrawArrays(mode, first, count);
        }

        // This call is meant for use between glBegin and glEnd, so it is the main user of the
        // answer kept in t_Primitive. Outside a primitive the same check asks GL directly.
        void ArrayElement(GLint i)
        {
            if (NoClientArrayEnabled("glArrayElement"))
                g_GL.m_ArrayElement(i);
        }

        // An entry point bound straight to the library's function of the declaration's name, or one of ours.
        struct CFunction
        {
            // Serves two purposes for a direct entry: the engine parses it as the signature, and
            // NameIn cuts the symbol name out of it. A misspelt name therefore fails the whole
            // registration, and a wrong parameter type is not noticed at all but changes how the
            // library's function is called.
            const char* m_Declaration;
            // Either a wrapper made with asFUNCTION or the empty value of Direct, told apart by
            // the flag member. RegisterAll does not write to the table; the final pointers go into
            // a separate vector.
            AngelScript::asSFuncPtr m_Function;
        };

        // Marks an entry point as the library's own: it has no function yet.
        AngelScript::asSFuncPtr Direct()
        {
            // The argument becomes the flag of the pointer. asFUNCTION gives a flag other than
            // zero, so zero cannot be mistaken for a wrapper. Such a value must not be passed to
            // the engine; RegisterAll replaces it with the address from dlsym first.
            return AngelScript::asSFuncPtr(0);
        }

        // Works in two phases: first the library and every function address, then the calls on the
        // engine. A failure can return only from the first phase, when the engine is still
        // unchanged. The array template must already be registered with the engine, because the
        // last four declarations use array<GLfloat> and array<GLint>.
        bool RegisterAll(AngelScript::asIScriptEngine* engine, std::string& error)
        {
            // The library's registration macros name its helpers unqualified.
            using AngelScript::asFunctionPtr;

            // On failure this has already written the reason to error, so the function can return
            // without adding to it. On success the string is empty.
            void* library = LoadLibrary(error);
            if (library == nullptr)
                return false;
            // The header's order; glDrawArrays and glArrayElement go through their checks, glBegin and glEnd keep
            // what those need.
            const CFunction functions[] = {
                {"void glAccum (GLenum op, GLfloat value) ", Direct()},
                {"void glAlphaFunc (GLenum func, GLclampf ref) ", Direct()},
                {"void glArrayElement (GLint i) ", asFUNCTION(ArrayElement)},
                {"void glBegin (GLenum mode) ", asFUNCTION(Begin)},
                {"void glBindTexture (GLenum target, GLuint texture) ", Direct()},
                {"void glBlendFunc (GLenum sfactor, GLenum dfactor) ", Direct()},
                {"void glCallList (GLuint list) ", Direct()},
                {"void glClear (GLbitfield mask) ", Direct()},
                {"void glClearAccum (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) ",
                 Direct()},
                {"void glClearColor (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) ",
                 Direct()},
                {"void glClearDepth (GLclampd depth) ", Direct()},
                {"void glClearIndex (GLfloat c) ", Direct()},
                {"void glClearStencil (GLint s) ", Direct()},
                {"void glColor3b (GLbyte red, GLbyte green, GLbyte blue) ", Direct()},
                {"void glColor3d (GLdouble red, GLdouble green, GLdouble blue) ", Direct()},
                {"void glColor3f (GLfloat red, GLfloat green, GLfloat blue) ", Direct()},
                {"void glColor3i (GLint red, GLint green, GLint blue) ", Direct()},
                {"void glColor3s (GLshort red, GLshort green, GLshort blue) ", Direct()},
                {"void glColor3ub (GLubyte red, GLubyte green, GLubyte blue) ", Direct()},
                {"void glColor3ui (GLuint red, GLuint green, GLuint blue) ", Direct()},
                {"void glColor3us (GLushort red, GLushort green, GLushort blue) ", Direct()},
                {"void glColor4b (GLbyte red, GLbyte green, GLbyte blue, GLbyte alpha) ", Direct()},
                {"void glColor4d (GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha) ",
                 Direct()},
                {"void glColor4f (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) ", Direct()},
                {"void glColor4i (GLint red, GLint green, GLint blue, GLint alpha) ", Direct()},
                {"void glColor4s (GLshort red, GLshort green, GLshort blue, GLshort alpha) ", Direct()},
                {"void glColor4ub (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha) ",
                 Direct()},
                {"void glColor4ui (GLuint red, GLuint green, GLuint blue, GLuint alpha) ", Direct()},
                {"void glColor4us (GLushort red, GLushort green, GLushort blue, GLushort alpha) ",
                 Direct()},
                {"void glColorMask (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha) ",
                 Direct()},
                {"void glColorMaterial (GLenum face, GLenum mode) ", Direct()},
                {"void glCopyPixels (GLint x, GLint y, GLsizei width, GLsizei height, GLenum type) ",
                 Direct()},
                {"void glCopyTexImage1D (GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei "
                 "width, GLint border) ",
                 Direct()},
                {"void glCopyTexImage2D (GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei "
                 "width, GLsizei height, GLint border) ",
                 Direct()},
                {"void glCopyTexSubImage1D (GLenum target, GLint level, GLint xoffset, GLint x, GLint y, GLsizei "
                 "width) ",
                 Direct()},
                {"void glCopyTexSubImage2D (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint "
                 "y, GLsizei width, GLsizei height) ",
                 Direct()},
                {"void glCullFace (GLenum mode) ", Direct()},
                {"void glDeleteLists (GLuint list, GLsizei range) ", Direct()},
                {"void glDepthFunc (GLenum func) ", Direct()},
                {"void glDepthMask (GLboolean flag) ", Direct()},
                {"void glDepthRange (GLclampd zNear, GLclampd zFar) ", Direct()},
                {"void glDisable (GLenum cap) ", Direct()},
                {"void glDisableClientState (GLenum array) ", Direct()},
                {"void glDrawArrays (GLenum mode, GLint first, GLsizei count) ", asFUNCTION(DrawArrays)},
                {"void glDrawBuffer (GLenum mode) ", Direct()},
                {"void glEdgeFlag (GLboolean flag) ", Direct()},
                {"void glEnable (GLenum cap) ", Direct()},
                {"void glEnableClientState (GLenum array) ", Direct()},
                {"void glEnd (void) ", asFUNCTION(End)},
                {"void glEndList (void) ", Direct()},
                {"void glEvalCoord1d (GLdouble u) ", Direct()},
                {"void glEvalCoord1f (GLfloat u) ", Direct()},
                {"void glEvalCoord2d (GLdouble u, GLdouble v) ", Direct()},
                {"void glEvalCoord2f (GLfloat u, GLfloat v) ", Direct()},
                {"void glEvalMesh1 (GLenum mode, GLint i1, GLint i2) ", Direct()},
                {"void glEvalMesh2 (GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2) ", Direct()},
                {"void glEvalPoint1 (GLint i) ", Direct()},
                {"void glEvalPoint2 (GLint i, GLint j) ", Direct()},
                {"void glFinish (void) ", Direct()},
                {"void glFlush (void) ", Direct()},
                {"void glFogf (GLenum pname, GLfloat param) ", Direct()},
                {"void glFogi (GLenum pname, GLint param) ", Direct()},
                {"void glFrontFace (GLenum mode) ", Direct()},
                {"void glFrustum (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, "
                 "GLdouble zFar) ",
                 Direct()},
                {"GLuint glGenLists (GLsizei range) ", Direct()},
                {"GLenum glGetError (void) ", Direct()},
                {"void glHint (GLenum target, GLenum mode) ", Direct()},
                {"void glIndexMask (GLuint mask) ", Direct()},
                {"void glIndexd (GLdouble c) ", Direct()},
                {"void glIndexf (GLfloat c) ", Direct()},
                {"void glIndexi (GLint c) ", Direct()},
                {"void glIndexs (GLshort c) ", Direct()},
                {"void glIndexub (GLubyte c) ", Direct()},
                {"void glInitNames (void) ", Direct()},
                {"GLboolean glIsEnabled (GLenum cap) ", Direct()},
                {"GLboolean glIsList (GLuint list) ", Direct()},
                {"GLboolean glIsTexture (GLuint texture) ", Direct()},
                {"void glLightModelf (GLenum pname, GLfloat param) ", Direct()},
                {"void glLightModeli (GLenum pname, GLint param) ", Direct()},
                {"void glLightf (GLenum light, GLenum pname, GLfloat param) ", Direct()},
                {"void glLighti (GLenum light, GLenum pname, GLint param) ", Direct()},
                {"void glLineStipple (GLint factor, GLushort pattern) ", Direct()},
                {"void glLineWidth (GLfloat width) ", Direct()},
                {"void glListBase (GLuint base) ", Direct()},
                {"void glLoadIdentity (void) ", Direct()},
                {"void glLoadName (GLuint name) ", Direct()},
                {"void glLogicOp (GLenum opcode) ", Direct()},
                {"void glMapGrid1d (GLint un, GLdouble u1, GLdouble u2) ", Direct()},
                {"void glMapGrid1f (GLint un, GLfloat u1, GLfloat u2) ", Direct()},
                {"void glMapGrid2d (GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2) ",
                 Direct()},
                {"void glMapGrid2f (GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2) ",
                 Direct()},
                {"void glMaterialf (GLenum face, GLenum pname, GLfloat param) ", Direct()},
                {"void glMateriali (GLenum face, GLenum pname, GLint param) ", Direct()},
                {"void glMatrixMode (GLenum mode) ", Direct()},
                {"void glNewList (GLuint list, GLenum mode) ", Direct()},
                {"void glNormal3b (GLbyte nx, GLbyte ny, GLbyte nz) ", Direct()},
                {"void glNormal3d (GLdouble nx, GLdouble ny, GLdouble nz) ", Direct()},
                {"void glNormal3f (GLfloat nx, GLfloat ny, GLfloat nz) ", Direct()},
                {"void glNormal3i (GLint nx, GLint ny, GLint nz) ", Direct()},
                {"void glNormal3s (GLshort nx, GLshort ny, GLshort nz) ", Direct()},
                {"void glOrtho (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble "
                 "zFar) ",
                 Direct()},
                {"void glPassThrough (GLfloat token) ", Direct()},
                {"void glPixelStoref (GLenum pname, GLfloat param) ", Direct()},
                {"void glPixelStorei (GLenum pname, GLint param) ", Direct()},
                {"void glPixelTransferf (GLenum pname, GLfloat param) ", Direct()},
                {"void glPixelTransferi (GLenum pname, GLint param) ", Direct()},
                {"void glPixelZoom (GLfloat xfactor, GLfloat yfactor) ", Direct()},
                {"void glPointSize (GLfloat size) ", Direct()},
                {"void glPolygonMode (GLenum face, GLenum mode) ", Direct()},
                {"void glPolygonOffset (GLfloat factor, GLfloat units) ", Direct()},
                {"void glPopAttrib (void) ", Direct()},
                {"void glPopClientAttrib (void) ", Direct()},
                {"void glPopMatrix (void) ", Direct()},
                {"void glPopName (void) ", Direct()},
                {"void glPushAttrib (GLbitfield mask) ", Direct()},
                {"void glPushClientAttrib (GLbitfield mask) ", Direct()},
                {"void glPushMatrix (void) ", Direct()},
                {"void glPushName (GLuint name) ", Direct()},
                {"void glRasterPos2d (GLdouble x, GLdouble y) ", Direct()},
                {"void glRasterPos2f (GLfloat x, GLfloat y) ", Direct()},
                {"void glRasterPos2i (GLint x, GLint y) ", Direct()},
                {"void glRasterPos2s (GLshort x, GLshort y) ", Direct()},
                {"void glRasterPos3d (GLdouble x, GLdouble y, GLdouble z) ", Direct()},
                {"void glRasterPos3f (GLfloat x, GLfloat y, GLfloat z) ", Direct()},
                {"void glRasterPos3i (GLint x, GLint y, GLint z) ", Direct()},
                {"void glRasterPos3s (GLshort x, GLshort y, GLshort z) ", Direct()},
                {"void glRasterPos4d (GLdouble x, GLdouble y, GLdouble z, GLdouble w) ", Direct()},
                {"void glRasterPos4f (GLfloat x, GLfloat y, GLfloat z, GLfloat w) ", Direct()},
                {"void glRasterPos4i (GLint x, GLint y, GLint z, GLint w) ", Direct()},
                {"void glRasterPos4s (GLshort x, GLshort y, GLshort z, GLshort w) ", Direct()},
                {"void glReadBuffer (GLenum mode) ", Direct()},
                {"void glRectd (GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2) ", Direct()},
                {"void glRectf (GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) ", Direct()},
                {"void glRecti (GLint x1, GLint y1, GLint x2, GLint y2) ", Direct()},
                {"void glRects (GLshort x1, GLshort y1, GLshort x2, GLshort y2) ", Direct()},
                {"GLint glRenderMode (GLenum mode) ", Direct()},
                {"void glRotated (GLdouble angle, GLdouble x, GLdouble y, GLdouble z) ", Direct()},
                {"void glRotatef (GLfloat angle, GLfloat x, GLfloat y, GLfloat z) ", Direct()},
                {"void glScaled (GLdouble x, GLdouble y, GLdouble z) ", Direct()},
                {"void glScalef (GLfloat x, GLfloat y, GLfloat z) ", Direct()},
                {"void glScissor (GLint x, GLint y, GLsizei width, GLsizei height) ", Direct()},
                {"void glShadeModel (GLenum mode) ", Direct()},
                {"void glStencilFunc (GLenum func, GLint ref, GLuint mask) ", Direct()},
                {"void glStencilMask (GLuint mask) ", Direct()},
                {"void glStencilOp (GLenum fail, GLenum zfail, GLenum zpass) ", Direct()},
                {"void glTexCoord1d (GLdouble s) ", Direct()},
                {"void glTexCoord1f (GLfloat s) ", Direct()},
                {"void glTexCoord1i (GLint s) ", Direct()},
                {"void glTexCoord1s (GLshort s) ", Direct()},
                {"void glTexCoord2d (GLdouble s, GLdouble t) ", Direct()},
                {"void glTexCoord2f (GLfloat s, GLfloat t) ", Direct()},
                {"void glTexCoord2i (GLint s, GLint t) ", Direct()},
                {"void glTexCoord2s (GLshort s, GLshort t) ", Direct()},
                {"void glTexCoord3d (GLdouble s, GLdouble t, GLdouble r) ", Direct()},
                {"void glTexCoord3f (GLfloat s, GLfloat t, GLfloat r) ", Direct()},
                {"void glTexCoord3i (GLint s, GLint t, GLint r) ", Direct()},
                {"void glTexCoord3s (GLshort s, GLshort t, GLshort r) ", Direct()},
                {"void glTexCoord4d (GLdouble s, GLdouble t, GLdouble r, GLdouble q) ", Direct()},
                {"void glTexCoord4f (GLfloat s, GLfloat t, GLfloat r, GLfloat q) ", Direct()},
                {"void glTexCoord4i (GLint s, GLint t, GLint r, GLint q) ", Direct()},
                {"void glTexCoord4s (GLshort s, GLshort t, GLshort r, GLshort q) ", Direct()},
                {"void glTexEnvf (GLenum target, GLenum pname, GLfloat param) ", Direct()},
                {"void glTexEnvi (GLenum target, GLenum pname, GLint param) ", Direct()},
                {"void glTexGend (GLenum coord, GLenum pname, GLdouble param) ", Direct()},
                {"void glTexGenf (GLenum coord, GLenum pname, GLfloat param) ", Direct()},
                {"void glTexGeni (GLenum coord, GLenum pname, GLint param) ", Direct()},
                {"void glTexParameterf (GLenum target, GLenum pname, GLfloat param) ", Direct()},
                {"void glTexParameteri (GLenum target, GLenum pname, GLint param) ", Direct()},
                {"void glTranslated (GLdouble x, GLdouble y, GLdouble z) ", Direct()},
                {"void glTranslatef (GLfloat x, GLfloat y, GLfloat z) ", Direct()},
                {"void glVertex2d (GLdouble x, GLdouble y) ", Direct()},
                {"void glVertex2f (GLfloat x, GLfloat y) ", Direct()},
                {"void glVertex2i (GLint x, GLint y) ", Direct()},
                {"void glVertex2s (GLshort x, GLshort y) ", Direct()},
                {"void glVertex3d (GLdouble x, GLdouble y, GLdouble z) ", Direct()},
                {"void glVertex3f (GLfloat x, GLfloat y, GLfloat z) ", Direct()},
                {"void glVertex3i (GLint x, GLint y, GLint z) ", Direct()},
                {"void glVertex3s (GLshort x, GLshort y, GLshort z) ", Direct()},
                {"void glVertex4d (GLdouble x, GLdouble y, GLdouble z, GLdouble w) ", Direct()},
                {"void glVertex4f (GLfloat x, GLfloat y, GLfloat z, GLfloat w) ", Direct()},
                {"void glVertex4i (GLint x, GLint y, GLint z, GLint w) ", Direct()},
                {"void glVertex4s (GLshort x, GLshort y, GLshort z, GLshort w) ", Direct()},
                {"void glViewport (GLint x, GLint y, GLsizei width, GLsizei height) ", Direct()},
            };
            // Every entry point is taken from the library before anything registers: the interface comes whole or
            // not at all.
            std::vector<AngelScript::asSFuncPtr> resolved;
            // One slot for each table entry, so the pointers are stored without the vector growing
            // on the way.
            resolved.reserve(std::size(functions));
            // Each pass either adds exactly one pointer or leaves the function, so resolved[i]
            // belongs to functions[i]. The registration loop depends on that pairing; skipping an
            // entry without adding a pointer would bind all later names to the wrong functions.
            for (const CFunction& function : functions)
            {
                // A wrapper is kept as it stands and the library is not asked for its name.
                // glBegin, glEnd, glDrawArrays and glArrayElement take this way; LoadLibrary has
                // already looked up the functions they call.
                if (function.m_Function.flag != 0)
                {
                    resolved.push_back(function.m_Function);
                    continue;
                }
                // Taking the symbol from the declaration saves a second column that could disagree
                // with the first. "GLuint glGenLists (GLsizei range) " gives "glGenLists",
                // whatever the return type.
                const std::string name = NameIn(function.m_Declaration);
                void* address = dlsym(library, name.c_str());
                // One missing function is enough to give up. Registering a null address instead
                // would fail later, when a script calls it.
                if (address == nullptr)
                {
                    // Replaces the empty text left by LoadLibrary. The library stays open and g_GL
                    // stays set after this return, and a later registration takes the kept handle
                    // and repeats the lookups.
                    error = "the OpenGL library has no " + name;
                    return false;
                }
                // Called as the function its declaration gives, which is the library's.
                resolved.push_back(asFunctionPtr(reinterpret_cast<void (*)()>(address)));
            }

            // First of the registrations, because the engine resolves type names while parsing:
            // "const GLenum GL_ACCUM" is not a valid declaration for it before GLenum exists.
            for (const CTypedef& alias : kTypedefs)
                engine->RegisterTypedef(alias.m_Alias, alias.m_Type);
            // The engine's interface takes a non-const pointer, hence the cast. The table itself
            // is const, so writing through that pointer would be undefined; the const in each
            // declaration is what stops scripts from doing so.
            for (const CConstant& constant : kConstants)
                engine->RegisterGlobalProperty(constant.m_Declaration, const_cast<GLenum*>(&constant.m_Value));
            // The index runs over both lists together, joining a declaration to the pointer found
            // for it. asCALL_CDECL makes the engine build a native C call from the declaration,
            // which is the kind of call a library built for maximum portability does not offer.
            for (std::size_t index = 0; index < std::size(functions); ++index)
                engine->RegisterGlobalFunction(functions[index].m_Declaration, resolved[index],
                                               AngelScript::asCALL_CDECL);
            // These four stand outside the table because their script signature is not GL's: the
            // pointer parameter becomes an array whose length can be checked. Direct binding would
            // hand GL the address of the array object instead of its elements.
            engine->RegisterGlobalFunction("void glLightfv(GLenum light, GLenum pname, const array<GLfloat>& ) ",
                                           asFUNCTION(Lightfv), AngelScript::asCALL_CDECL);
            // The element type here and the cast in the wrapper have to be changed together. GLint
            // is the script's int, so a script may pass an ordinary array<int>.
            engine->RegisterGlobalFunction("void glLightiv(GLenum light, GLenum pname, const array<GLint>& ) ",
                                           asFUNCTION(Lightiv), AngelScript::asCALL_CDECL);
            // Parameter names in a declaration do not affect the call: arguments are matched by
            // position, and the first one reaches Materialfv as its face.
            engine->RegisterGlobalFunction("void glMaterialfv(GLenum light, GLenum pname, const array<GLfloat>& ) ",
                                           asFUNCTION(Materialfv), AngelScript::asCALL_CDECL);
            // Completes the set of light and material calls with arrays. It follows the typedefs
            // like the rest, as array<GLint> names an alias.
            engine->RegisterGlobalFunction("void glMaterialiv(GLenum light, GLenum pname, const array<GLint>& ) ",
                                           asFUNCTION(Materialiv), AngelScript::asCALL_CDECL);
            // Reached only when the library loaded and every lookup succeeded. The error string is
            // still the empty one LoadLibrary left.
            return true;
        }
    } // namespace ASOpenGLScriptAPI

    // Checks that the engine can be served before loading anything, so a refused call does not
    // bring the GL library into the process. Passing the option text in as a parameter lets a
    // caller try the refusal without a script library built that way.
    bool RegisterOpenGLScriptAPI(AngelScript::asIScriptEngine* engine, const char* libraryOptions,
                                 std::string* error)
    {
        // A local string gives RegisterAll somewhere to write even when the caller passes no error
        // pointer.
        std::string reason;
        // Starts as false so that the two refusals below need only give their reason; the last
        // branch alone can make it true.
        bool registered = false;
        // The null engine is tested first, as RegisterAll calls through the pointer without
        // checking it. Null options count as no restriction, and must be tested before strstr,
        // which needs a real string. The search finds the word anywhere in the text, so other
        // options may stand before or after it.
        if (engine == nullptr)
            reason = "no script engine";
        else if (libraryOptions != nullptr && std::strstr(libraryOptions, "AS_MAX_PORTABILITY"))
            reason = "the script library makes no native calls";
        else
            registered = ASOpenGLScriptAPI::RegisterAll(engine, reason);
        // The caller's string is overwritten in both outcomes, so text from an earlier failed
        // attempt does not survive a success. Passing null is allowed for callers who need only
        // the result.
        if (error != nullptr)
            *error = registered ? std::string() : reason;
        return registered;
    }

    // The usual way in: it supplies the options the linked script library reports about itself, so
    // the decision about native calls follows the library in use and not a setting of this
    // program.
    bool RegisterOpenGLScriptAPI(AngelScript::asIScriptEngine* engine, std::string* error)
    {
        return RegisterOpenGLScriptAPI(engine, AngelScript::asGetLibraryOptions(), error);
    }

    // Takes effect at the next registration and loads nothing itself, so a wrong name is reported
    // there and not here. Engines registered before are not touched by this call, and their
    // functions stay in place.
    void SetOpenGLLibraryName(const char* name)
    {
        ASOpenGLScriptAPI::CLibrary& library = ASOpenGLScriptAPI::Library();
        // Waits for a load in progress, so that load finishes with the name it began with. The new
        // name and the cleared flag then become visible together.
        const std::lock_guard<std::mutex> lock(library.m_Mutex);
        // Null brings the default name back. Otherwise the text is copied into the string, so the
        // caller's buffer may go away after the call.
        library.m_Name = name != nullptr ? name : ASOpenGLScriptAPI::kDefaultLibraryName;
        // Makes the next LoadLibrary try again even when the name is unchanged, which is also the
        // way to repeat a failed load. The old handle and error are left alone here, because
        // LoadLibrary resets both before its attempt.
        library.m_Tried = false;
    }
} // namespace Pellam::AngelScriptEngine
