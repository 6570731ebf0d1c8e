// The process's registry of named meshes.
#include "engine/mesh.h"

#include <atomic>
#include <map>
#include <mutex>

namespace bs::engine {
namespace {
// Keeps one process-wide map from name to shared mesh behind a mutex; registering a name again
// replaces its entry, and every registration advances a counter that can be read without the lock.
std::mutex gMutex;
std::atomic<std::uint64_t> gGeneration{0};
std::map<std::string, std::shared_ptr<const MeshDescription>, std::less<>>& registry() {
    static std::map<std::string, std::shared_ptr<const MeshDescription>, std::less<>> meshes;
    return meshes;
}
}  // namespace

void registerMesh(const std::string& name, std::shared_ptr<const MeshDescription> mesh) {
    std::lock_guard lock(gMutex);
    registry()[name] = std::move(mesh);
    ++gGeneration;
}

std::shared_ptr<const MeshDescription> findMesh(const std::string& name) {
    std::lock_guard lock(gMutex);
    auto it = registry().find(name);
    // Callers share ownership, so a mesh replaced later lives on while they hold it.
    return it == registry().end() ? nullptr : it->second;
}

std::uint64_t meshGeneration() { return gGeneration.load(); }

}  // namespace bs::engine
