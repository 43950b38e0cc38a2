#pragma once
// A seam for tests: every engine DataAccess::Conectar makes from now on is
// handed to `envolver`, and the connection uses what it returns (a wrapper
// that makes chosen statements fail, for one). An empty function restores
// the engines as they are. Process-wide; the program never sets it.

#include "Motor.h"

#include <functional>
#include <memory>

namespace corvan {

using EnvolverMotor = std::function<std::unique_ptr<Motor>(std::unique_ptr<Motor>)>;

void FijarEnvoltorioMotor(EnvolverMotor envolver);

}  // namespace corvan
