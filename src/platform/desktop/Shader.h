#pragma once

// A linked GLSL program built from one source holding both stages: the vertex stage is compiled
// with VERTEX defined, the fragment stage with FRAGMENT. Internal to src/platform/desktop.

#include "platform/desktop/Gl.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"

#include <string>

namespace platform::desktop {

class Shader {
public:
    Shader() = default;
    // On a compile or link error, `error` holds the driver's log and the program is empty.
    Shader(const char* name, const char* source, std::string& error);
    ~Shader();
    Shader(Shader&& other) noexcept;
    Shader& operator=(Shader&& other) noexcept;
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    bool valid() const { return program_ != 0; }
    void use() const { glUseProgram(program_); }
    GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

    // Setters for the program in use; a location of -1 (optimised away) is ignored by GL.
    static void set(GLint at, const Matrix4x4& m) {
        glUniformMatrix4fv(at, 1, GL_FALSE, m.m.data());
    }
    static void set(GLint at, Vector3 v) { glUniform3f(at, v.x, v.y, v.z); }
    static void set(GLint at, Color c) { glUniform4f(at, c.r, c.g, c.b, c.a); }
    static void set(GLint at, float f) { glUniform1f(at, f); }
    static void set(GLint at, int i) { glUniform1i(at, i); }

private:
    GLuint program_ = 0;
};

} // namespace platform::desktop
