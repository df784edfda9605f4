#include "platform/desktop/Shader.h"

#include <utility>

namespace platform::desktop {
namespace {

GLuint compile(GLenum stage, const char* define, const char* source, std::string& error) {
    const GLuint s = glCreateShader(stage);
    const char* parts[] = {"#version 330 core\n", define, source};
    glShaderSource(s, 3, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error += log;
        glDeleteShader(s);
        return 0;
    }
    return s;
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
        GLint ok = 0;
        glGetProgramiv(program_, GL_LINK_STATUS, &ok);
        if (!ok) {
            char text[2048] = {};
            glGetProgramInfoLog(program_, sizeof text, nullptr, text);
            log += text;
            glDeleteProgram(program_);
            program_ = 0;
        }
    }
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
        program_ = std::exchange(other.program_, 0);
    }
    return *this;
}

} // namespace platform::desktop
