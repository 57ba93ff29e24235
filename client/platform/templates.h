#pragma once
// Content templates: named factories that build a fresh object tree. The engine creates the root
// object (named after the template) and the builder fills it in: components, children, values.
// Scenes are registered the same way: a named builder that fills the scene.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Zorbel::Platform {

class GameObject;
class Scene;

using TemplateBuilder = std::function<void(GameObject& root)>;
using SceneBuilder = std::function<void(Scene& scene)>;

// A registry of named builders. Registering a name again replaces its builder.
template <class Builder>
class BuilderRegistry {
 public:
  void Register(std::string name, Builder builder) { _builders[std::move(name)] = std::move(builder); }
  bool Has(std::string_view name) const { return _builders.find(name) != _builders.end(); }
  // The builder for `name`, or nullptr.
  const Builder* Find(std::string_view name) const {
    auto found = _builders.find(name);
    return found == _builders.end() ? nullptr : &found->second;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : _builders) names.push_back(name);
    return names;
  }

 private:
  std::map<std::string, Builder, std::less<>> _builders;
};

using TemplateRegistry = BuilderRegistry<TemplateBuilder>;
using SceneRegistry = BuilderRegistry<SceneBuilder>;

}  // namespace Zorbel::Platform
