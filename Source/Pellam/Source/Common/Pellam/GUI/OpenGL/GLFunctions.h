/*
 * Names the GL and GLU entry points once, in a macro list, and builds from it a table of function
 * pointers of matching types. GetGLFunctions expands the same list to look each name up in the
 * renderer, so the struct and the code that fills it cannot drift apart. A caller has to test the
 * result for null before calling through the members. The table is one static object refilled in
 * place, so a pointer to it stays valid, while an address copied out of a member can go stale when
 * the renderer changes.
 */
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

// The GL and GLU entry points the OpenGL widgets and the 3-D objects draw with, taken from the renderer when it is
// first needed rather than linked: plug-in bundles link this code, and must not load the renderer as they load.
namespace Pellam::GUI::OpenGL
{
// A new entry point needs one more X line here, under a name the two GL headers declare; its
// member and its look-up then follow. Every name listed is required: if gluProject alone cannot be
// found, GetGLFunctions returns null even though the others were resolved. glBegin has to stay in
// the list, because its stored address is compared with a fresh look-up to decide whether the
// table still holds.
#define PELLAM_GL_ENTRY_POINTS(X)                                                                                      \
    X(glBegin)                                                                                                         \
    X(glBlendFunc)                                                                                                     \
    X(glClear)                                                                                                         \
    X(glClearColor)                                                                                                    \
    X(glClearDepth)                                                                                                    \
    X(glColor3f)                                                                                                       \
    X(glColor4d)                                                                                                       \
    X(glColor4f)                                                                                                       \
    X(glDepthFunc)                                                                                                     \
    X(glEnable)                                                                                                        \
    X(glEnd)                                                                                                           \
    X(glGetDoublev)                                                                                                    \
    X(glGetFloatv)                                                                                                     \
    X(glGetIntegerv)                                                                                                   \
    X(glHint)                                                                                                          \
    X(glLoadIdentity)                                                                                                  \
    X(glLoadMatrixf)                                                                                                   \
    X(glMatrixMode)                                                                                                    \
    X(glMultMatrixf)                                                                                                   \
    X(glPolygonMode)                                                                                                   \
    X(glPopAttrib)                                                                                                     \
    X(glPopClientAttrib)                                                                                               \
    X(glPopMatrix)                                                                                                     \
    X(glPushAttrib)                                                                                                    \
    X(glPushClientAttrib)                                                                                              \
    X(glPushMatrix)                                                                                                    \
    X(glRotatef)                                                                                                       \
    X(glScalef)                                                                                                        \
    X(glShadeModel)                                                                                                    \
    X(glTranslatef)                                                                                                    \
    X(glVertex3d)                                                                                                      \
    X(glVertex3f)                                                                                                      \
    X(glViewport)                                                                                                      \
    X(gluPerspective)                                                                                                  \
    X(gluProject)                                                                                                      \
    X(gluUnProject)

    // One member per entry point, named as the entry point.
    struct CGLFunctions
    {
// For glEnd this gives decltype(&::glEnd) glEnd = nullptr. The operand of decltype is not
// evaluated, so the exact pointer type is taken without a reference that the linker would have to
// satisfy. The leading :: picks the global function rather than the member of the same name.
#define PELLAM_GL_MEMBER(name) decltype(&::name) name = nullptr;
        // The null defaults make the first successful look-up fill the table: the address found
        // for glBegin differs from the null member, so GetGLFunctions does not return early.
        PELLAM_GL_ENTRY_POINTS(PELLAM_GL_MEMBER)
#undef PELLAM_GL_MEMBER
    };

    // The entry points of the renderer contexts are made with; null when it or any of the entry points is missing.
    // Interface thread: the table is resolved again only when the renderer changed.
    const CGLFunctions* GetGLFunctions();
} // namespace Pellam::GUI::OpenGL
