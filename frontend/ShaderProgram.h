#pragma once

#include <glm/glm.hpp>
#include <string>

namespace frontend {

// A linked vertex + fragment program. Needs a current GL context for its whole life.
class ShaderProgram {
public:
    // An invalid program (IsValid false, Error() says why) when either stage does not compile or link.
    ShaderProgram(const char* vertexSource, const char* fragmentSource);
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    bool IsValid() const { return _program != 0; }
    const std::string& Error() const { return _error; }

    void Use() const;
    int Location(const char* uniform) const;
    void Set(int location, const glm::mat4& value) const;
    void Set(int location, const glm::mat3& value) const;
    void Set(int location, const glm::vec4& value) const;
    void Set(int location, const glm::vec3& value) const;
    void Set(int location, const glm::vec2& value) const;
    void Set(int location, float value) const;

private:
    unsigned Compile(unsigned stage, const char* source);

    unsigned _program = 0;
    std::string _error;
};

}  // namespace frontend
