/*
 * Checks what scripts see of OpenGL: which types, constants and functions get registered in the
 * script engine, what happens when registration cannot go ahead, and what the calls do to a real
 * context. Registration is judged by engine totals taken before and after the interface is
 * requested, and the total taken before also gives the index of the interface's first entry. One
 * fixture requests the interface for its tests; a second builds on it and makes a small GL context
 * current, so that scripts and direct GL calls work on the same state. The tests that expect
 * registration to fail build their own engine, because the fixtures would already have registered
 * everything.
 */
#include "AngelScriptEngine/ASEngineTestSupport.h"

#include "Pellam/AngelScriptEngine/ASOpenGLScriptAPI.h"
#include "Platform/AppKit/NSView.h"
#include "Platform/OpenGL/NSOpenGL.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ASOpenGLScriptAPITest
{
    using namespace ASEngineTestSupport;
    namespace AppKit = Pellam::Platform::AppKit;

    // The entry points bound straight to the library, in the header's order.
    const char* const kDirectFunctions[] = {
        "glAccum",
        "glAlphaFunc",
        "glArrayElement",
        "glBegin",
        "glBindTexture",
        "glBlendFunc",
        "glCallList",
        "glClear",
        "glClearAccum",
        "glClearColor",
        "glClearDepth",
        "glClearIndex",
        "glClearStencil",
        "glColor3b",
        "glColor3d",
        "glColor3f",
        "glColor3i",
        "glColor3s",
        "glColor3ub",
        "glColor3ui",
        "glColor3us",
        "glColor4b",
        "glColor4d",
        "glColor4f",
        "glColor4i",
        "glColor4s",
        "glColor4ub",
        "glColor4ui",
        "glColor4us",
        "glColorMask",
        "glColorMaterial",
        "glCopyPixels",
        "glCopyTexImage1D",
        "glCopyTexImage2D",
        "glCopyTexSubImage1D",
        "glCopyTexSubImage2D",
        "glCullFace",
        "glDeleteLists",
        "glDepthFunc",
        "glDepthMask",
        "glDepthRange",
        "glDisable",
        "glDisableClientState",
        "glDrawArrays",
        "glDrawBuffer",
        "glEdgeFlag",
        "glEnable",
        "glEnableClientState",
        "glEnd",
        "glEndList",
        "glEvalCoord1d",
        "glEvalCoord1f",
        "glEvalCoord2d",
        "glEvalCoord2f",
        "glEvalMesh1",
        "glEvalMesh2",
        "glEvalPoint1",
        "glEvalPoint2",
        "glFinish",
        "glFlush",
        "glFogf",
        "glFogi",
        "glFrontFace",
        "glFrustum",
        "glGenLists",
        "glGetError",
        "glHint",
        "glIndexMask",
        "glIndexd",
        "glIndexf",
        "glIndexi",
        "glIndexs",
        "glIndexub",
        "glInitNames",
        "glIsEnabled",
        "glIsList",
        "glIsTexture",
        "glLightModelf",
        "glLightModeli",
        "glLightf",
        "glLighti",
        "glLineStipple",
        "glLineWidth",
        "glListBase",
        "glLoadIdentity",
        "glLoadName",
        "glLogicOp",
        "glMapGrid1d",
        "glMapGrid1f",
        "glMapGrid2d",
        "glMapGrid2f",
        "glMaterialf",
        "glMateriali",
        "glMatrixMode",
        "glNewList",
        "glNormal3b",
        "glNormal3d",
        "glNormal3f",
        "glNormal3i",
        "glNormal3s",
        "glOrtho",
        "glPassThrough",
        "glPixelStoref",
        "glPixelStorei",
        "glPixelTransferf",
        "glPixelTransferi",
        "glPixelZoom",
        "glPointSize",
        "glPolygonMode",
        "glPolygonOffset",
        "glPopAttrib",
        "glPopClientAttrib",
        "glPopMatrix",
        "glPopName",
        "glPushAttrib",
        "glPushClientAttrib",
        "glPushMatrix",
        "glPushName",
        "glRasterPos2d",
        "glRasterPos2f",
        "glRasterPos2i",
        "glRasterPos2s",
        "glRasterPos3d",
        "glRasterPos3f",
        "glRasterPos3i",
        "glRasterPos3s",
        "glRasterPos4d",
        "glRasterPos4f",
        "glRasterPos4i",
        "glRasterPos4s",
        "glReadBuffer",
        "glRectd",
        "glRectf",
        "glRecti",
        "glRects",
        "glRenderMode",
        "glRotated",
        "glRotatef",
        "glScaled",
        "glScalef",
        "glScissor",
        "glShadeModel",
        "glStencilFunc",
        "glStencilMask",
        "glStencilOp",
        "glTexCoord1d",
        "glTexCoord1f",
        "glTexCoord1i",
        "glTexCoord1s",
        "glTexCoord2d",
        "glTexCoord2f",
        "glTexCoord2i",
        "glTexCoord2s",
        "glTexCoord3d",
        "glTexCoord3f",
        "glTexCoord3i",
        "glTexCoord3s",
        "glTexCoord4d",
        "glTexCoord4f",
        "glTexCoord4i",
        "glTexCoord4s",
        "glTexEnvf",
        "glTexEnvi",
        "glTexGend",
        "glTexGenf",
        "glTexGeni",
        "glTexParameterf",
        "glTexParameteri",
        "glTranslated",
        "glTranslatef",
        "glVertex2d",
        "glVertex2f",
        "glVertex2i",
        "glVertex2s",
        "glVertex3d",
        "glVertex3f",
        "glVertex3i",
        "glVertex3s",
        "glVertex4d",
        "glVertex4f",
        "glVertex4i",
        "glVertex4s",
        "glViewport",
    };

    // One expected alias and the primitive type behind it. The type id is the engine's own, so a
    // GLint mapped to an unsigned type would show up even though the size is the same.
    struct CTypedefRow
    {
        const char* m_Alias;
        int m_TypeId;
    };
    // Row order matters: the registration test compares row i with the i-th typedef added by the
    // interface, so a new alias belongs at the position where it is registered.
    const CTypedefRow kTypedefs[] = {
        {"GLenum", AngelScript::asTYPEID_UINT32},     {"GLboolean", AngelScript::asTYPEID_UINT8},
        {"GLbitfield", AngelScript::asTYPEID_UINT32}, {"GLbyte", AngelScript::asTYPEID_INT8},
        {"GLshort", AngelScript::asTYPEID_INT16},     {"GLint", AngelScript::asTYPEID_INT32},
        {"GLsizei", AngelScript::asTYPEID_INT32},     {"GLubyte", AngelScript::asTYPEID_UINT8},
        {"GLushort", AngelScript::asTYPEID_UINT16},   {"GLuint", AngelScript::asTYPEID_UINT32},
        {"GLfloat", AngelScript::asTYPEID_FLOAT},     {"GLclampf", AngelScript::asTYPEID_FLOAT},
        {"GLdouble", AngelScript::asTYPEID_DOUBLE},   {"GLclampd", AngelScript::asTYPEID_DOUBLE},
    };

    // Every constant of the OpenGL 1.1 header and of the three extensions it declares, with the two names kept for
    // OpenGL 1.0.
    constexpr std::size_t kConstantCount = 581;

    // What the engine registers, counted: the interface is told by the difference.
    struct CCounts
    {
        // These are engine-wide totals, including whatever was registered before OpenGL, so a
        // single set says nothing about the interface on its own.
        AngelScript::asUINT m_Typedefs;
        AngelScript::asUINT m_Properties;
        AngelScript::asUINT m_Functions;
    };

    // Reads the three totals at the moment of the call. The result is a copy, so a set taken
    // earlier stays valid for comparison after more has been registered.
    CCounts CountsOf(AngelScript::asIScriptEngine* engine)
    {
        return {engine->GetTypedefCount(), engine->GetGlobalPropertyCount(), engine->GetGlobalFunctionCount()};
    }

    // Holds an engine with the OpenGL interface registered but no GL context, so tests directly on
    // this fixture compile and read constants without calling GL.
    class ASOpenGL : public CEngineFixture
    {
    protected:
        void SetUp() override
        {
            CEngineFixture::SetUp();
            // Must come before the request below. Taken afterwards, the differences would be zero
            // and the indexes built on m_Before would point past the interface's entries.
            m_Before = CountsOf(m_Engine.GetEngine());
            ASSERT_TRUE(m_Engine.RequireInterface("OpenGL"));
        }

        // A property's name and value.
        std::pair<std::string, GLenum> Constant(AngelScript::asUINT index)
        {
            // The index counts from the interface's first property, so Constant(0) reads engine
            // property m_Before.m_Properties + 0. The locals start as null and false, so if the
            // engine fills nothing in, the result is an empty name with value 0 and the const
            // check fails.
            const char* name = nullptr;
            bool isConst = false;
            void* address = nullptr;
            m_Engine.GetEngine()->GetGlobalPropertyByIndex(m_Before.m_Properties + index, &name, nullptr, nullptr,
                                                           &isConst, nullptr, &address);
            EXPECT_TRUE(isConst) << name;
            // The engine hands back the address of the constant, not its value. Reading it as
            // GLenum relies on the constants being stored as 32-bit unsigned integers.
            return {name != nullptr ? name : "", address != nullptr ? *static_cast<const GLenum*>(address) : 0};
        }

        // Compiles and runs the expression as a script, so it tests the constant by name where
        // Constant() reads it by index. A failed compile gives nullopt, which never equals a
        // GLenum; a missing GL_POINTS is therefore not mistaken for its value 0.
        std::optional<GLenum> EvaluateEnum(const std::string& expression)
        {
            GLenum value = 0;
            const std::string code = "return " + expression + ";";
            if (!m_Engine.EvaluateString(code.c_str(), &value, AngelScript::asTYPEID_UINT32, &m_Log))
                return std::nullopt;
            return value;
        }

        // Totals before the interface was requested. Besides being subtracted from later totals,
        // each serves as the index of the first typedef, property or function that the interface
        // added.
        CCounts m_Before{};
    };

    // A context drawing into a 16 by 16 buffer, current for the life of the fixture.
    class ASOpenGLDrawing : public ASOpenGL
    {
    protected:
        // The view and the viewport both use this size, and the drawing script repeats it as 16 in
        // glOrtho, which makes one script unit one pixel. Change them together.
        static constexpr int kSide = 16;

        void SetUp() override
        {
            ASOpenGL::SetUp();
            // The list is read in sequence: the double buffer attribute stands alone, the depth
            // size takes the 24 after it, and the 0 ends the list.
            const AppKit::NSOpenGLPixelFormatAttribute attributes[] = {AppKit::NSOpenGLPFADoubleBuffer,
                                                                       AppKit::NSOpenGLPFADepthSize, 24, 0};
            // The context is created from the format, so the format comes first. The null second
            // argument means the context shares no objects with another one.
            m_Format = AppKit::NSOpenGLPixelFormat::Create(attributes);
            m_Context = AppKit::NSOpenGLContext::Create(m_Format, nullptr);
            m_View = AppKit::NSView::Create(AppKit::NSMakeRect(0, 0, kSide, kSide));
            ASSERT_NE(m_Context, nullptr);
            m_Context->setView(m_View);
            // GL calls act on the calling thread's current context, so this has to precede
            // glViewport and every script a test runs.
            m_Context->makeCurrentContext();
            glViewport(0, 0, kSide, kSide);
        }

        void TearDown() override
        {
            // The context stops being current before it is released, and the engine fixture is
            // torn down last, the reverse of the order in SetUp.
            AppKit::NSOpenGLContext::clearCurrentContext();
            AppKit::NSRelease(m_Context);
            AppKit::NSRelease(m_View);
            AppKit::NSRelease(m_Format);
            ASOpenGL::TearDown();
        }

        // Red, green, blue and alpha at a pixel of the buffer.
        std::array<std::uint8_t, 4> Pixel(int x, int y)
        {
            // One RGBA pixel of unsigned bytes fills the four elements exactly. They start at
            // zero, so a read that fails gives alpha 0 and does not pass for the opaque black
            // background. Rows count from the bottom, and a double-buffered context reads its back
            // buffer by default, so no swap is needed first.
            std::array<std::uint8_t, 4> pixel{};
            glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
            return pixel;
        }

        std::array<GLfloat, 4> Light(GLenum pname)
        {
            // glGetLightfv writes only as many values as the parameter has, so the unused tail
            // keeps -1: after GL_SPOT_DIRECTION, which has three, the fourth element is still -1.
            std::array<GLfloat, 4> values{-1, -1, -1, -1};
            glGetLightfv(GL_LIGHT0, pname, values.data());
            return values;
        }

        // The fixture owns these three objects from SetUp until TearDown releases them.
        AppKit::NSOpenGLPixelFormat* m_Format = nullptr;
        AppKit::NSOpenGLContext* m_Context = nullptr;
        AppKit::NSView* m_View = nullptr;
    };

    TEST_F(ASOpenGL, RegistersTheHeadersTypesConstantsAndFunctionsOnce)
    {
        AngelScript::asIScriptEngine* engine = m_Engine.GetEngine();
        const CCounts after = CountsOf(engine);
        EXPECT_EQ(after.m_Typedefs - m_Before.m_Typedefs, std::size(kTypedefs));
        EXPECT_EQ(after.m_Properties - m_Before.m_Properties, kConstantCount);
        // The 4 stands for the array wrappers glLightfv, glLightiv, glMaterialfv and glMaterialiv,
        // which are not in kDirectFunctions and are added to the expected names below.
        EXPECT_EQ(after.m_Functions - m_Before.m_Functions, std::size(kDirectFunctions) + 4);

        for (std::size_t index = 0; index < std::size(kTypedefs); ++index)
        {
            const AngelScript::asITypeInfo* alias =
                engine->GetTypedefByIndex(m_Before.m_Typedefs + static_cast<AngelScript::asUINT>(index));
            // Stops the test here, since the next lines dereference the pointer.
            ASSERT_NE(alias, nullptr);
            EXPECT_STREQ(alias->GetName(), kTypedefs[index].m_Alias);
            EXPECT_EQ(alias->GetTypedefTypeId(), kTypedefs[index].m_TypeId) << kTypedefs[index].m_Alias;
        }

        // Comparing the whole list of names checks order as well as content: a function that is
        // missing, doubled or moved fails, and the wrappers have to come after the direct
        // functions.
        std::vector<std::string> names;
        for (AngelScript::asUINT index = m_Before.m_Functions; index < after.m_Functions; ++index)
            names.emplace_back(engine->GetGlobalFunctionByIndex(index)->GetName());
        std::vector<std::string> expected(std::begin(kDirectFunctions), std::end(kDirectFunctions));
        expected.insert(expected.end(), {"glLightfv", "glLightiv", "glMaterialfv", "glMaterialiv"});
        EXPECT_EQ(names, expected);

        // Declarations the header gives, with its parameter names.
        const std::pair<const char*, const char*> declarations[] = {
            {"glAccum", "void glAccum(GLenum op, GLfloat value)"},
            {"glGetError", "GLenum glGetError()"},
            {"glIsEnabled", "GLboolean glIsEnabled(GLenum cap)"},
            {"glFrustum",
             "void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, "
             "GLdouble zFar)"},
            {"glLightfv", "void glLightfv(GLenum light, GLenum pname, const array<GLfloat>&in)"},
            {"glMaterialiv", "void glMaterialiv(GLenum light, GLenum pname, const array<GLint>&in)"},
        };
        // The lookup goes by declaration and gives null when nothing matches, so a wrong return or
        // parameter type is caught here, where the name list above would still agree.
        for (const auto& [name, declaration] : declarations)
        {
            const AngelScript::asIScriptFunction* function =
                engine->GetGlobalFunctionByDecl(std::string(declaration).c_str());
            ASSERT_NE(function, nullptr) << declaration;
            EXPECT_STREQ(function->GetName(), name);
        }

        // A second request registers nothing.
        EXPECT_TRUE(m_Engine.RequireInterface("OpenGL"));
        const CCounts again = CountsOf(engine);
        EXPECT_EQ(again.m_Properties, after.m_Properties);
        EXPECT_EQ(again.m_Functions, after.m_Functions);
    }

    // The first two and last two entries pin both ends of the list. With 581 constants the last
    // two sit at 579 and 580, so one inserted or dropped in between would shift them.
    TEST_F(ASOpenGL, ConstantsHoldTheHeadersValuesInItsOrder)
    {
        EXPECT_EQ(Constant(0), std::make_pair(std::string("GL_VERSION_1_1"), GLenum{1}));
        EXPECT_EQ(Constant(1), std::make_pair(std::string("GL_ACCUM"), GLenum{0x0100}));
        EXPECT_EQ(Constant(kConstantCount - 2), std::make_pair(std::string("GL_LOGIC_OP"), GLenum{0x0BF1}));
        EXPECT_EQ(Constant(kConstantCount - 1), std::make_pair(std::string("GL_TEXTURE_COMPONENTS"), GLenum{0x1003}));

        // Some values are written out and others come from the GL header the test is built with.
        // GL_CLIENT_ALL_ATTRIB_BITS fills all 32 bits, which also checks that the constants are
        // unsigned and full width.
        const std::pair<const char*, GLenum> values[] = {
            {"GL_POINTS", 0},
            {"GL_FALSE", 0},
            {"GL_ZERO", 0},
            {"GL_TRUE", 1},
            {"GL_QUADS", GL_QUADS},
            {"GL_CURRENT_BIT", GL_CURRENT_BIT},
            {"GL_SCISSOR_BIT", GL_SCISSOR_BIT},
            {"GL_ALL_ATTRIB_BITS", 0xFFFFF},
            {"GL_CLIENT_ALL_ATTRIB_BITS", 0xFFFFFFFF},
            {"GL_CLIENT_VERTEX_ARRAY_BIT", GL_CLIENT_VERTEX_ARRAY_BIT},
            {"GL_TEXTURE_COMPONENTS", GL_TEXTURE_INTERNAL_FORMAT},
            {"GL_LOGIC_OP", GL_INDEX_LOGIC_OP},
            {"GL_T4F_C4F_N3F_V4F", GL_T4F_C4F_N3F_V4F},
            {"GL_EXT_vertex_array", 1},
            {"GL_EXT_bgra", 1},
            {"GL_EXT_paletted_texture", 1},
            {"GL_EDGE_FLAG_ARRAY_POINTER_EXT", 0x8093},
            {"GL_BGRA_EXT", GL_BGRA},
            {"GL_COLOR_INDEX16_EXT", 0x80E7},
        };
        for (const auto& [name, value] : values)
            EXPECT_EQ(EvaluateEnum(name), value) << name;
        // The comparison alone would yield a bool, while EvaluateEnum asks for a 32-bit unsigned
        // result; the conditional turns it into 1 or 0.
        EXPECT_EQ(EvaluateEnum("GL_TEXTURE_COMPONENTS == GL_TEXTURE_INTERNAL_FORMAT ? 1 : 0"), 1u);
        // Read-only.
        EXPECT_FALSE(m_Engine.ExecuteString("GL_QUADS = 1;", &m_Log));
    }

    // Uses a bare engine, and takes the first totals after Init, so that whatever Init itself
    // registers does not count.
    TEST(ASOpenGLPortability, WithoutNativeCallsNothingRegistersAndGLScriptsFailToCompile)
    {
        CASEngine engine;
        CMemMessageLog log;
        ASSERT_TRUE(engine.Init(&log));
        const CCounts before = CountsOf(engine.GetEngine());
        // The options are passed in as text, so this path can be tested on a build that does
        // support native calls. The word is found here among others and with a trailing space;
        // FailureIsToldToTheCaller passes it alone.
        Pellam::AngelScriptEngine::RegisterOpenGLScriptAPI(engine.GetEngine(), "AS_DEBUG AS_MAX_PORTABILITY ");
        const CCounts after = CountsOf(engine.GetEngine());
        EXPECT_EQ(after.m_Typedefs, before.m_Typedefs);
        EXPECT_EQ(after.m_Properties, before.m_Properties);
        EXPECT_EQ(after.m_Functions, before.m_Functions);
        // With nothing registered, compilation stops at the unknown name. The message places
        // glClear at row 1, column 1, the very start of the script.
        EXPECT_FALSE(engine.ExecuteString("glClear(GL_COLOR_BUFFER_BIT);", &log));
        EXPECT_EQ(FindMessage(log, 0, "Error: No matching symbol"),
                  "Error: No matching symbol 'glClear' in _LocalScript_(1:1)");
    }

    // The GL library is loaded as the interface is first asked for; when it cannot be, or it is not a GL library,
    // nothing registers, the engine's log says why and scripts that call GL fail to compile. A later request with
    // the library at hand registers the interface.
    TEST(ASOpenGLLibrary, WithoutTheLibraryNothingRegistersAndTheLogSaysWhy)
    {
        struct CCase
        {
            // Passed to SetOpenGLLibraryName in place of the default library.
            const char* m_Library;
            // How the message begins (the loader's own words follow, in the user's language).
            const char* m_Message;
        };
        // The two cases fail at different stages. The first name cannot be loaded at all; the
        // second is a real library, the C maths library, that loads but lacks a GL function, so
        // the failure comes from looking up glLightfv.
        const CCase cases[] = {
            {"libPellamNoSuchGL.so.1",
             "Error: the OpenGL interface is not available: the OpenGL library could not be loaded: "
             "libPellamNoSuchGL.so.1: "},
            {"libm.so.6", "Error: the OpenGL interface is not available: the OpenGL library has no glLightfv "
                          "(libm.so.6)"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Library);
            // Has to be set before the request, which is when the library is loaded. The setting
            // belongs to no engine and outlives this one, so each round puts the default back with
            // nullptr further down.
            Pellam::AngelScriptEngine::SetOpenGLLibraryName(c.m_Library);
            CASEngine engine;
            CMemMessageLog log;
            ASSERT_TRUE(engine.Init(&log));
            // RequireInterface takes no log argument, so its message can only be found in the log
            // set on the engine.
            engine.SetMessageLog(&log);
            const CCounts before = CountsOf(engine.GetEngine());
            EXPECT_FALSE(engine.RequireInterface("OpenGL"));
            EXPECT_FALSE(engine.IsOpenGLRegistered());
            EXPECT_NE(FindMessage(log, 0, c.m_Message), "") << FindMessage(log, 0, "Error");
            // Asked again, it tries again and says so again.
            EXPECT_FALSE(engine.RequireInterface("OpenGL"));
            // Counts the errors that begin with the expected text; rfind with position 0 matches
            // only at the start. Two requests have to leave two messages, which shows that the
            // first failure is neither cached nor silenced.
            std::size_t told = 0;
            for (const CLoggedMessage& message : MessagesOf(log))
                told += message.m_Type == 0 && message.m_Text.rfind(c.m_Message, 0) == 0 ? 1 : 0;
            EXPECT_EQ(told, 2u);
            const CCounts after = CountsOf(engine.GetEngine());
            EXPECT_EQ(after.m_Typedefs, before.m_Typedefs);
            EXPECT_EQ(after.m_Properties, before.m_Properties);
            EXPECT_EQ(after.m_Functions, before.m_Functions);
            EXPECT_FALSE(engine.ExecuteString("glClear(GL_COLOR_BUFFER_BIT);", &log));
            EXPECT_EQ(FindMessage(log, 0, "Error: No matching symbol"),
                      "Error: No matching symbol 'glClear' in _LocalScript_(1:1)");

            // Restores the default library, then asks the same engine again: an earlier failure
            // must not keep the interface from registering.
            Pellam::AngelScriptEngine::SetOpenGLLibraryName(nullptr);
            EXPECT_TRUE(engine.RequireInterface("OpenGL"));
            EXPECT_TRUE(engine.IsOpenGLRegistered());
            // Uses a type and a constant but calls no GL function, so it needs no context.
            EXPECT_TRUE(engine.ExecuteString("GLenum mode = GL_QUADS;", &log));
        }
    }

    TEST(ASOpenGLLibrary, FailureIsToldToTheCaller)
    {
        CASEngine engine;
        ASSERT_TRUE(engine.Init(nullptr));
        // A starting text that no outcome produces, so the checks below show that the call really
        // wrote to the string.
        std::string error = "unchanged";
        EXPECT_FALSE(
            Pellam::AngelScriptEngine::RegisterOpenGLScriptAPI(engine.GetEngine(), "AS_MAX_PORTABILITY", &error));
        EXPECT_EQ(error, "the script library makes no native calls");
        Pellam::AngelScriptEngine::SetOpenGLLibraryName("libPellamNoSuchGL.so.1");
        // Empty options do not contain the portability word, so the call gets as far as loading
        // the library. Only the start of the message is compared because the loader's own wording
        // follows it.
        EXPECT_FALSE(Pellam::AngelScriptEngine::RegisterOpenGLScriptAPI(engine.GetEngine(), "", &error));
        EXPECT_EQ(error.rfind("the OpenGL library could not be loaded: libPellamNoSuchGL.so.1", 0), 0u) << error;
        // No log: the engine answers false all the same.
        EXPECT_FALSE(engine.RequireInterface("OpenGL"));
        Pellam::AngelScriptEngine::SetOpenGLLibraryName(nullptr);
        // The string still holds the previous failure here; success has to empty it.
        EXPECT_TRUE(Pellam::AngelScriptEngine::RegisterOpenGLScriptAPI(engine.GetEngine(), "", &error));
        EXPECT_EQ(error, "");
    }

    // With one unit per pixel, the quad from 4 to 12 covers pixel centres 4.5 to 11.5. Pixel (4,
    // 4) is therefore red, while (12, 12), with its centre at 12.5, keeps the background, as does
    // (2, 8) to the left. The edge pixels would expose an offset or a wrong scale that the middle
    // one hides.
    TEST_F(ASOpenGLDrawing, ScriptDrawsARedQuadIntoTheCurrentContext)
    {
        ASSERT_TRUE(m_Engine.ExecuteString("glClearColor(0, 0, 0, 1);"
                                           "glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);"
                                           "glPushAttrib(GL_ALL_ATTRIB_BITS);"
                                           "glMatrixMode(GL_PROJECTION); glLoadIdentity();"
                                           "glOrtho(0, 16, 0, 16, -1, 1);"
                                           "glColor3f(1, 0, 0);"
                                           "glBegin(GL_QUADS);"
                                           "glVertex2i(4, 4); glVertex2i(12, 4); glVertex2i(12, 12); glVertex2i(4, 12);"
                                           "glEnd();"
                                           "glPopAttrib();"
                                           "glFinish();",
                                           &m_Log))
            << (m_Log.GetMessages().empty() ? "" : m_Log.GetMessages()[0].m_Text.GetCString());
        EXPECT_EQ(Pixel(8, 8), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
        EXPECT_EQ(Pixel(4, 4), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
        EXPECT_EQ(Pixel(2, 8), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
        EXPECT_EQ(Pixel(12, 12), (std::array<std::uint8_t, 4>{0, 0, 0, 255}));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    TEST_F(ASOpenGLDrawing, ArrayWrappersPassTheirValuesInOrder)
    {
        // The values within each multi-value array differ enough to reveal a swapped or dropped
        // element. The position reads back unchanged because the modelview matrix is still the
        // identity. GL_COLOR_INDEXES needs three values and gets four, so an array longer than
        // necessary is accepted.
        ASSERT_TRUE(m_Engine.ExecuteString("array<GLfloat> diffuse = {0.25f, 0.5f, 0.75f, 1.0f};"
                                           "glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);"
                                           "array<GLint> position = {1, 2, 3, 1};"
                                           "glLightiv(GL_LIGHT0, GL_POSITION, position);"
                                           "glMaterialfv(GL_FRONT, GL_SHININESS, array<GLfloat> = {12.5f});"
                                           "glMaterialiv(GL_FRONT, GL_COLOR_INDEXES, array<GLint> = {1, 2, 3, 4});",
                                           &m_Log));
        EXPECT_EQ(Light(GL_DIFFUSE), (std::array<GLfloat, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
        EXPECT_EQ(Light(GL_POSITION), (std::array<GLfloat, 4>{1, 2, 3, 1}));
        // Shininess is a single value, so one float is enough room for the query.
        GLfloat shininess = 0;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_EQ(shininess, 12.5f);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    // The wrappers compare the array's length with what the parameter needs before calling GL,
    // which would otherwise read past the end of the array.
    TEST_F(ASOpenGLDrawing, ArraysShorterThanTheParameterNeedsRaiseAndCallNothing)
    {
        struct CCase
        {
            const char* m_Code;
            const char* m_Exception;
        };
        // The required length depends on the parameter: four for colours and the position, three
        // for GL_SPOT_DIRECTION and GL_COLOR_INDEXES, one for GL_SPOT_CUTOFF and GL_SHININESS. An
        // unknown parameter counts as four and is shown in hexadecimal, so 0x1234 with three
        // values is refused.
        const CCase cases[] = {
            {"glLightfv(GL_LIGHT0, GL_POSITION, array<GLfloat> = {5, 6, 7});",
             "Exception: glLightfv: GL_POSITION takes 4 values, the array holds 3"},
            {"glLightiv(GL_LIGHT0, GL_AMBIENT, array<GLint> = {});",
             "Exception: glLightiv: GL_AMBIENT takes 4 values, the array holds 0"},
            {"glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, array<GLfloat> = {5, 6});",
             "Exception: glLightfv: GL_SPOT_DIRECTION takes 3 values, the array holds 2"},
            {"glLightfv(GL_LIGHT0, GL_SPOT_CUTOFF, array<GLfloat> = {});",
             "Exception: glLightfv: GL_SPOT_CUTOFF takes 1 value, the array holds 0"},
            {"glMaterialfv(GL_FRONT, GL_EMISSION, array<GLfloat> = {1, 1, 1});",
             "Exception: glMaterialfv: GL_EMISSION takes 4 values, the array holds 3"},
            {"glMaterialiv(GL_FRONT, GL_COLOR_INDEXES, array<GLint> = {1, 2});",
             "Exception: glMaterialiv: GL_COLOR_INDEXES takes 3 values, the array holds 2"},
            {"glMaterialfv(GL_FRONT, GL_SHININESS, array<GLfloat> = {});",
             "Exception: glMaterialfv: GL_SHININESS takes 1 value, the array holds 0"},
            {"glMaterialfv(GL_FRONT, 0x1234, array<GLfloat> = {1, 2, 3});",
             "Exception: glMaterialfv: 0x1234 takes 4 values, the array holds 3"},
        };
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(c.m_Code);
            // Without this, a message left by an earlier case could be found in place of the
            // current one.
            m_Log.Clear();
            EXPECT_FALSE(m_Engine.ExecuteString(c.m_Code, &m_Log));
            // Cuts the found message to the length of the expected text, so anything after it is
            // ignored. If no message is found, the comparison is with an empty string and fails.
            EXPECT_EQ(FindMessage(m_Log, 0, c.m_Exception).substr(0, std::string(c.m_Exception).size()), c.m_Exception);
            // An unknown parameter such as 0x1234 would make GL record an invalid enum error, so
            // no error here means the call never reached GL.
            EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "GL was called";
        }
        // Nothing of the short arrays reached the light.
        EXPECT_EQ(Light(GL_POSITION), (std::array<GLfloat, 4>{0, 0, 1, 0}));
        // The default spot direction is (0, 0, -1), just as (0, 0, 1, 0) above is the default
        // position of a light.
        EXPECT_EQ(Light(GL_SPOT_DIRECTION)[2], -1.0f);
    }

    TEST_F(ASOpenGLDrawing, DrawingFromClientArraysIsRefusedWhileOneIsEnabled)
    {
        // The last entry is a bare number instead of a named constant, and has to be refused in
        // the same way.
        for (const char* array : {"GL_VERTEX_ARRAY", "GL_COLOR_ARRAY", "GL_EDGE_FLAG_ARRAY", "0x8457"})
        {
            SCOPED_TRACE(array);
            m_Log.Clear();
            const std::string enable = std::string("glEnableClientState(") + array + ");";
            const std::string disable = std::string("glDisableClientState(") + array + ");";
            // The exception ends the script but not the client state, which belongs to the
            // context. The array is still enabled for the next script, which therefore does not
            // enable it again.
            EXPECT_FALSE(m_Engine.ExecuteString((enable + "glDrawArrays(GL_TRIANGLES, 0, 3);").c_str(), &m_Log));
            EXPECT_EQ(FindMessage(m_Log, 0, "Exception: glDrawArrays: a client array is enabled").empty(), false);
            // The exception strikes between glBegin and glEnd, so this glEnd never runs and the
            // context is left inside glBegin.
            EXPECT_FALSE(m_Engine.ExecuteString("glBegin(GL_POINTS); glArrayElement(0); glEnd();", &m_Log));
            EXPECT_EQ(FindMessage(m_Log, 0, "Exception: glArrayElement: a client array is enabled").empty(), false);
            // Starts with glEnd to close the glBegin left open by the script above; the client
            // state cannot be relied on to change before that.
            EXPECT_TRUE(m_Engine.ExecuteString(("glEnd();" + disable).c_str(), &m_Log));
            // Discards an error this round may have left, so that it does not reach the check at
            // the end of the test.
            glGetError();
        }
        // With none enabled they draw from the current values, reading no array.
        EXPECT_TRUE(m_Engine.ExecuteString("glDrawArrays(GL_POINTS, 0, 3);"
                                           "glBegin(GL_POINTS); glArrayElement(0); glEnd();",
                                           &m_Log));
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
} // namespace ASOpenGLScriptAPITest
