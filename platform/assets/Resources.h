#pragma once
// Data assets loaded by resource path from `assets/Resources/...` ("Items/Wood" is
// `assets/Resources/Items/Wood.json`). Loaded assets are cached and shared read-only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Codec.h"
#include "platform/log/Log.h"

namespace dw {

/// Base of data assets: the asset's name is its file name without extension.
struct Asset {
  std::string name;
  std::string resourcePath;
};

/// Reads an asset of type T from its file. The default reads a JSON record; types with other file
/// formats (images, sounds) specialise it, and may add `static std::filesystem::path find(const
/// std::string& resourcePath)` to look for their own file extensions.
template <class T>
struct AssetLoader {
  static std::shared_ptr<T> load(const std::filesystem::path& file, LoadContext& ctx);
};

class Resources {
public:
  /// The folder holding `scenes/` and `Resources/`: $DRIFTWOOD_ASSETS, else the build's source tree.
  static std::filesystem::path assetsRoot();
  static void setAssetsRoot(const std::filesystem::path& root);
  /// The file of a resource path with one of the extensions, or empty if none exists.
  static std::filesystem::path find(const std::string& resourcePath,
                                    std::initializer_list<const char*> extensions = {".json"});
  /// Resource paths of the files directly in a folder, sorted by name.
  static std::vector<std::string> list(const std::string& folder,
                                       std::initializer_list<const char*> extensions = {".json"});

  /// Loads (once) and returns the asset, or null with an error logged.
  template <class T>
  static std::shared_ptr<const T> load(const std::string& resourcePath);
  /// Loads like `load` but reports a bad file as a LoadError.
  template <class T>
  static std::shared_ptr<const T> loadOrThrow(const std::string& resourcePath);
  /// Every asset of type T in a folder, in a stable (name) order.
  template <class T>
  static std::vector<std::shared_ptr<const T>> loadAll(const std::string& folder);

private:
  static std::mutex& mutex();
  static std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>>& cache();
};

/// Reads a whole file; a LoadError names the file when it cannot be read or parsed.
Json readJsonFile(const std::filesystem::path& file);
/// The bytes of a whole file; a LoadError names the file when it cannot be read.
std::vector<std::uint8_t> readBinaryFile(const std::filesystem::path& file);

/// An asset field in scene data: written as the asset's resource path.
template <class T>
struct AssetRef {
  std::string path;
  std::shared_ptr<const T> asset;
  const T* get() const { return asset.get(); }
  const T* operator->() const { return asset.get(); }
  explicit operator bool() const { return asset != nullptr; }
  bool operator==(const AssetRef& o) const { return asset == o.asset; }
};

template <class T>
struct Codec<AssetRef<T>> {
  static void read(const Json& j, AssetRef<T>& v, LoadContext& ctx) {
    v = {};
    if (j.is_null()) return;
    if (!j.is_string()) failExpected(ctx, "a resource path", j);
    v.path = j.get<std::string>();
    try {
      v.asset = Resources::loadOrThrow<T>(v.path);
    } catch (const LoadError& e) {
      ctx.fail(e.what());  // say which field asked for the asset
    }
  }
  static Json write(const AssetRef<T>& v) { return v.asset ? Json(v.path) : Json(nullptr); }
};

// --- template definitions ---

template <class T>
std::shared_ptr<T> AssetLoader<T>::load(const std::filesystem::path& file, LoadContext& ctx) {
  auto asset = std::make_shared<T>();
  readFields(recordInfo<T>(), asset.get(), readJsonFile(file), ctx);
  return asset;
}

template <class T>
std::shared_ptr<const T> Resources::loadOrThrow(const std::string& resourcePath) {
  const auto key = std::make_pair(std::type_index(typeid(T)), resourcePath);
  {
    std::lock_guard lock(mutex());
    if (auto it = cache().find(key); it != cache().end()) return std::static_pointer_cast<const T>(it->second);
  }
  std::filesystem::path file;
  if constexpr (requires { AssetLoader<T>::find(resourcePath); })
    file = AssetLoader<T>::find(resourcePath);
  else
    file = find(resourcePath);
  if (file.empty()) throw LoadError("missing asset '" + resourcePath + "' (looked in " +
                                    (assetsRoot() / "Resources").string() + ")");
  LoadContext ctx(file.string());
  std::shared_ptr<T> asset = AssetLoader<T>::load(file, ctx);
  if constexpr (std::is_base_of_v<Asset, T>) {
    asset->name = std::filesystem::path(resourcePath).filename().string();
    asset->resourcePath = resourcePath;
  }
  std::lock_guard lock(mutex());
  cache()[key] = asset;
  return asset;
}

template <class T>
std::shared_ptr<const T> Resources::load(const std::string& resourcePath) {
  try {
    return loadOrThrow<T>(resourcePath);
  } catch (const LoadError& e) {
    logError(e.what());
    return nullptr;
  }
}

template <class T>
std::vector<std::shared_ptr<const T>> Resources::loadAll(const std::string& folder) {
  std::vector<std::shared_ptr<const T>> out;
  for (auto& path : list(folder))
    if (auto asset = load<T>(path)) out.push_back(asset);
  return out;
}

}  // namespace dw
