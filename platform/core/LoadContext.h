#pragma once
// Where a load is and what it still has to resolve: every data error names the file, the object
// path or JSON position, and the field.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace dw {

class Engine;
class GameObject;
struct TemplateSet;

/// A data error found while loading; the message says where and what.
class LoadError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

class LoadContext {
public:
  explicit LoadContext(std::string file, Engine* engine = nullptr) : file_(std::move(file)), engine_(engine) {}

  const std::string& file() const { return file_; }
  Engine* engine() const { return engine_; }
  /// "file: object Island/Tree: component Tree: field respawnTime".
  std::string where() const;
  [[noreturn]] void fail(const std::string& what) const;

  /// Pushes one step of the location for the lifetime of the scope.
  class Scope {
  public:
    Scope(LoadContext& ctx, std::string step) : ctx_(ctx) { ctx_.where_.push_back(std::move(step)); }
    ~Scope() { ctx_.where_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

  private:
    LoadContext& ctx_;
  };

  /// Object paths starting with "./" (or ".") are relative to this root; others are scene paths.
  void setInstanceRoot(GameObject* root) { instanceRoot_ = root; }
  GameObject* instanceRoot() const { return instanceRoot_; }

  /// The templates block of the data being read, so that template names resolve in their own file
  /// only; null outside a scene file.
  void setTemplates(const TemplateSet* templates) { templates_ = templates; }
  const TemplateSet* templates() const { return templates_; }

  /// Resolves an object path once the whole tree is built. `assign` returns an error text, or "".
  void deferObject(const std::string& path, std::function<std::string(GameObject*)> assign);
  /// Runs every deferred reference; fails with the first dangling one.
  void resolveDeferred();

private:
  struct Fixup {
    std::string path;
    std::string where;
    GameObject* base;
    std::function<std::string(GameObject*)> assign;
  };
  GameObject* lookup(const Fixup& f) const;

  std::string file_;
  Engine* engine_;
  std::vector<std::string> where_;
  GameObject* instanceRoot_ = nullptr;
  const TemplateSet* templates_ = nullptr;
  std::vector<Fixup> fixups_;
};

}  // namespace dw
