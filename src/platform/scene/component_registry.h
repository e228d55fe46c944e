#pragma once
// What a scene file may name: the component classes, by class name ("type"), and the shapes a
// MeshRenderer draws, by shape name ("mesh": platform/render/shapes.h). The engine registers its own; the
// game adds its components and shapes.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/component_class.h"

namespace qs {

struct ShapeClass;

class ComponentRegistry {
public:
    template <class C>
    void Register() {
        const ComponentClass& cls = ClassOf<C>();
        m_classes[cls.name] = &cls;
    }
    const ComponentClass* Find(std::string_view name) const {
        auto it = m_classes.find(std::string(name));
        return it == m_classes.end() ? nullptr : it->second;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, cls] : m_classes) {
            names.push_back(name);
        }
        return names;
    }

    // A shape by its name; a later one of the same name takes its place. The class must outlive the
    // registry (a static).
    void RegisterShape(const ShapeClass& shape);
    const ShapeClass* FindShape(std::string_view name) const {
        auto it = m_shapes.find(name);
        return it == m_shapes.end() ? nullptr : it->second;
    }
    // Every shape, by name.
    std::vector<const ShapeClass*> Shapes() const;

private:
    std::map<std::string, const ComponentClass*> m_classes;
    std::map<std::string, const ShapeClass*, std::less<>> m_shapes;
};

// Registers the engine's own components (AudioSource, Text, Image, Button, Slider, ...) and shapes.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace qs
