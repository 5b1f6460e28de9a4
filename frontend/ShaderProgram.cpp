/*
 * Compiles and links shader pairs and passes uniform values to GL. The constructor stores the
 * program's name only after a successful link, so a failed compile or link leaves it 0 and puts
 * the reason in _error. Set writes to whichever program is in use, so Use has to come first, with
 * locations taken from that same program.
 */
#include "frontend/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include "frontend/Gl.h"

namespace frontend {

namespace {

std::string ShaderLog(GLuint shader) {
    // GL's length counts the closing zero, and is 0 when there is no log.
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    glGetShaderInfoLog(shader, length, nullptr, text.data());
    return text;
}

std::string ProgramLog(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    glGetProgramInfoLog(program, length, nullptr, text.data());
    return text;
}

}  // namespace

ShaderProgram::ShaderProgram(const char* vertexSource, const char* fragmentSource) {
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    // Skipped after a vertex failure, so _error keeps the vertex message.
    const GLuint fragment = vertex != 0 ? Compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    if (vertex == 0 || fragment == 0) {
        // Frees the vertex shader when the fragment stage failed; GL ignores the name 0.
        glDeleteShader(vertex);
        return;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Still attached, the shaders are only marked for deletion here and go when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        _error = "link: " + ProgramLog(program);
        glDeleteProgram(program);
        return;
    }
    _program = program;
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(_program);
}

unsigned ShaderProgram::Compile(unsigned stage, const char* source) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE) {
        _error = (stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

void ShaderProgram::Use() const {
    glUseProgram(_program);
}

// Gives -1 for a name the linked program does not use; GL ignores uniform writes to -1.
int ShaderProgram::Location(const char* uniform) const {
    return glGetUniformLocation(_program, uniform);
}

void ShaderProgram::Set(int location, const glm::mat4& value) const {
    // GL_FALSE means no transpose: glm stores matrices by column, as GL expects them.
    glUniformMatrix4fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderProgram::Set(int location, const glm::mat3& value) const {
    glUniformMatrix3fv(location, 1, GL_FALSE, glm::value_ptr(value));
}

void ShaderProgram::Set(int location, const glm::vec4& value) const {
    glUniform4fv(location, 1, glm::value_ptr(value));
}

void ShaderProgram::Set(int location, const glm::vec3& value) const {
    glUniform3fv(location, 1, glm::value_ptr(value));
}

void ShaderProgram::Set(int location, const glm::vec2& value) const {
    glUniform2fv(location, 1, glm::value_ptr(value));
}

void ShaderProgram::Set(int location, float value) const {
    glUniform1f(location, value);
}

}  // namespace frontend
