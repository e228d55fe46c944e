#pragma once
// The component classes a scene file may name, by class name.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflect/component_class.h"

namespace qs {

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

private:
    std::map<std::string, const ComponentClass*> m_classes;
};

// Registers the engine's own components: AudioSource, Text, Image, Button, Slider.
void RegisterPlatformComponents(ComponentRegistry& registry);

}  // namespace qs
