#include "engine/tasks/task_runner.hpp"

namespace engine {

void TaskRunner::Tick(double) {}
void TaskRunner::StopRoutinesOf(const Object&) {}

}  // namespace engine
