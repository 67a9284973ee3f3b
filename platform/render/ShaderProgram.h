#pragma once
// A linked GLSL program with cached uniform locations.

#include <string>
#include <unordered_map>

#include <GL/glcorearb.h>
#include <glm/glm.hpp>

namespace dw {

/// Compiles and links a vertex and a fragment shader; a compile error is a programmer error and
/// is thrown with the driver's message.
class ShaderProgram {
public:
  ShaderProgram(const char* vertexSource, const char* fragmentSource);
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  void use() const;
  void set(const char* name, float value);
  void set(const char* name, int value);
  void set(const char* name, const glm::vec2& value);
  void set(const char* name, const glm::vec3& value);
  void set(const char* name, const glm::vec4& value);
  void set(const char* name, const glm::mat4& value);

private:
  GLint location(const char* name);
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace dw
