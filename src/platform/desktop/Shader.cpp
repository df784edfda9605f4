/*
 * Compiles one GLSL source twice, once per stage, and links the two results into a program that
 * the object owns. Both stages write to one log, so the error text can hold the messages of both.
 * An object either holds a linked program or the id 0, and moving hands the id over, so each
 * program is deleted once.
 */
#include "platform/desktop/Shader.h"

#include <utility>

namespace platform::desktop {
namespace {

// Whether a compile or a link succeeded; when not, the driver's log is appended to `log`.
template <class GetStatus, class GetLog>
bool succeeded(GLuint object, GLenum status, GetStatus getStatus, GetLog getLog, std::string& log) {
    GLint ok = 0;
    getStatus(object, status, &ok);
    if (ok) return true;
    char text[2048] = {};
    getLog(object, sizeof text, nullptr, text);
    log += text;
    return false;
}

GLuint compile(GLenum stage, const char* define, const char* source, std::string& log) {
    const GLuint s = glCreateShader(stage);
    // GLSL wants the version directive ahead of other code, so the stage's define goes between it
    // and the source.
    const char* parts[] = {"#version 330 core\n", define, source};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    if (succeeded(s, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, log)) return s;
    glDeleteShader(s);
    return 0;
}

} // namespace

Shader::Shader(const char* name, const char* source, std::string& error) {
    std::string log;
    const GLuint vs = compile(GL_VERTEX_SHADER, "#define VERTEX\n", source, log);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, "#define FRAGMENT\n", source, log);
    if (vs && fs) {
        program_ = glCreateProgram();
        glAttachShader(program_, vs);
        glAttachShader(program_, fs);
        glLinkProgram(program_);
        if (!succeeded(program_, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, log)) {
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
    // A shader still attached to a program is only marked here; GL frees it together with the
    // program.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (!program_) error = std::string("shader ") + name + ": " + log;
}

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

Shader::Shader(Shader&& other) noexcept : program_(std::exchange(other.program_, 0)) {}

Shader& Shader::operator=(Shader&& other) noexcept {
    if (this != &other) {
        if (program_) glDeleteProgram(program_);
        // The source is left with 0, so its destructor deletes nothing.
        program_ = std::exchange(other.program_, 0);
    }
    return *this;
}

} // namespace platform::desktop
