/*
 * Fills the global render resources and sprite atlas from the builders of meshes, materials,
 * particle looks and sprites, checking each kind separately so that clearing one leads to
 * rebuilding that one alone.
 */
#include "game/content/Content.h"

#include "engine/render/RenderResources.h"
#include "engine/ui/SpriteAtlas.h"
#include "game/content/Materials.h"
#include "game/content/Models.h"
#include "game/content/ParticleLooks.h"
#include "game/content/Sprites.h"

namespace Quellfort::Content {

namespace {

// Takes the list by value, so a builder's temporary is handed over whole and its names and values
// can be moved out.
template <typename T>
void RegisterAll(Engine::NamedRegistry<T>& registry, std::vector<std::pair<std::string, T>> entries) {
    for (auto& [name, value] : entries) registry.Register(std::move(name), std::move(value));
}

}  // namespace

void RegisterContent() {
    // One name of each kind stands for the rest: a registry that has it was filled here and not cleared since.
    auto& resources = Engine::RenderResources::Global();
    // This name comes from BuildBayMeshes, whose list goes in second, so finding it means the
    // models were registered too.
    if (resources.meshes.IdOf("sea_plane") == Engine::NamedRegistry<Engine::MeshData>::None) {
        RegisterAll(resources.meshes, BuildModels());
        RegisterAll(resources.meshes, BuildBayMeshes());
    }
    if (resources.materials.IdOf("burnt") == Engine::NamedRegistry<Engine::Material>::None)
        RegisterAll(resources.materials, BuildMaterials());
    if (resources.particleLooks.IdOf("smoke") == Engine::NamedRegistry<Engine::ParticleLook>::None)
        RegisterAll(resources.particleLooks, BuildParticleLooks());
    auto& atlas = Engine::SpriteAtlas::Global();
    if (!atlas.Has("button_Fire"))
        for (Sprite& sprite : BuildSprites())
            atlas.Register(std::move(sprite.name), sprite.width, sprite.height, std::move(sprite.rgba));
}

}  // namespace Quellfort::Content
