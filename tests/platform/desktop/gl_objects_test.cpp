// GL objects owned: a name lives while its owner holds it, moves with the owner, and is deleted when the
// owner goes or is given another, for every kind the 3D view uses. Checked in a real (offscreen) context.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/desktop_face.h"
#include "platform/desktop/gl_objects.h"
#include "support/test_engine.h"

namespace qs::test {
namespace {

// Puts each GL wrapper type through one sequence of making, move construction, move assignment,
// Reset and scope exit, asking GL along the way whether the raw name still exists. The fixture
// creates an offscreen face first, because every GL call here needs a current context. The test
// then gives CheckOwnership a Kind for each wrapper, pairing a factory with GL's own query for
// that sort of object. Names are copied out as plain integers, so they can still be asked about
// once their owner has let go.
class GlObjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        DesktopOptions options;
        options.offscreen = true;
        options.width = 320;
        options.height = 180;
        options.assetsDir = GameAssetsDir();
        std::string error;
        face = DesktopFace::Create(options, &error);  // its context is current
        // A fatal failure in SetUp keeps the test body from running, so no GL call is made without
        // a context.
        ASSERT_TRUE(face) << error;
    }
    // Outlives the owners, which are all local to the test body, so their deletions still find the
    // context.
    std::unique_ptr<DesktopFace> face;
};

// Whether `id` names a live object of the kind: each kind asked as GL asks it (buffers and the like count
// only once bound).
template <typename Owner>
struct Kind {
    const char* name;
    // Must return an owner whose name `alive` already accepts.
    std::function<Owner()> make;
    std::function<bool(GLuint)> alive;
};

// The first name travels from a to b to c, and c's own name dies when the first arrives. An ASSERT
// here leaves only this function, so the remaining kinds are still checked.
template <typename Owner>
void CheckOwnership(const Kind<Owner>& kind) {
    SCOPED_TRACE(kind.name);
    GLuint first = 0;
    {
        Owner a = kind.make();
        first = a.id();
        ASSERT_NE(first, 0u);
        EXPECT_TRUE(kind.alive(first));
        Owner b(std::move(a));
        EXPECT_EQ(a.id(), 0u) << "a moved-from owner holds nothing";
        EXPECT_EQ(b.id(), first);
        EXPECT_TRUE(kind.alive(first)) << "the name moved, it was not deleted";
        Owner c = kind.make();
        const GLuint second = c.id();
        // GL gives out no name that is still in use, so two live owners must differ.
        EXPECT_NE(second, first);
        c = std::move(b);
        EXPECT_FALSE(kind.alive(second)) << "the name an owner held is deleted when it is given another";
        EXPECT_TRUE(kind.alive(first));
        c.Reset();
        EXPECT_FALSE(kind.alive(first)) << "Reset deletes";
        EXPECT_FALSE(c);
        c = kind.make();
        // Takes the refilled owner's name; the old one is already dead after Reset and would prove
        // nothing about the destructor.
        first = c.id();
    }
    EXPECT_FALSE(kind.alive(first)) << "the owner's end deletes";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlObjectsTest, EachKindLivesWithItsOwnerMovesWithItAndGoesWithIt) {
    CheckOwnership<GlBuffer>({"buffer",
                              [] {
                                  // Generating only reserves a name; the first bind creates the
                                  // buffer, and until then glIsBuffer answers false.
                                  GlBuffer b = GlBuffer::Make();
                                  glBindBuffer(GL_ARRAY_BUFFER, b.id());
                                  glBindBuffer(GL_ARRAY_BUFFER, 0);
                                  return b;
                              },
                              [](GLuint id) { return glIsBuffer(id) == GL_TRUE; }});
    CheckOwnership<GlTexture>({"texture",
                               [] {
                                   GlTexture t = GlTexture::Make();
                                   glBindTexture(GL_TEXTURE_2D, t.id());
                                   glBindTexture(GL_TEXTURE_2D, 0);
                                   return t;
                               },
                               [](GLuint id) { return glIsTexture(id) == GL_TRUE; }});
    CheckOwnership<GlVertexArray>({"vertex array",
                                   [] {
                                       GlVertexArray v = GlVertexArray::Make();
                                       glBindVertexArray(v.id());
                                       glBindVertexArray(0);
                                       return v;
                                   },
                                   [](GLuint id) { return glIsVertexArray(id) == GL_TRUE; }});
    CheckOwnership<GlFramebuffer>({"framebuffer",
                                   [] {
                                       // The binding found here is put back rather than 0, so the
                                       // factory leaves the face's current framebuffer as it was.
                                       GLint was = 0;
                                       glGetIntegerv(GL_FRAMEBUFFER_BINDING, &was);
                                       GlFramebuffer f = GlFramebuffer::Make();
                                       glBindFramebuffer(GL_FRAMEBUFFER, f.id());
                                       glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(was));
                                       return f;
                                   },
                                   [](GLuint id) { return glIsFramebuffer(id) == GL_TRUE; }});
    CheckOwnership<GlRenderbuffer>({"renderbuffer",
                                    [] {
                                        GlRenderbuffer r = GlRenderbuffer::Make();
                                        glBindRenderbuffer(GL_RENDERBUFFER, r.id());
                                        glBindRenderbuffer(GL_RENDERBUFFER, 0);
                                        return r;
                                    },
                                    [](GLuint id) { return glIsRenderbuffer(id) == GL_TRUE; }});
    // Programs and shaders exist from creation, so no bind is needed. GL would delay deleting a
    // program in use or an attached shader, but these are neither, so the query turns false at
    // once.
    CheckOwnership<GlProgram>(
        {"program", [] { return GlProgram::Make(); }, [](GLuint id) { return glIsProgram(id) == GL_TRUE; }});
    CheckOwnership<GlShader>({"shader", [] { return GlShader::Make(GL_FRAGMENT_SHADER); },
                              [](GLuint id) { return glIsShader(id) == GL_TRUE; }});
}

}  // namespace
}  // namespace qs::test
