// The readable full name of a C++ type ("Tandrel::ComponentEventRaiser"), for object
// names and messages.
#pragma once

#include <string>
#include <typeinfo>

namespace Tandrel {

std::string DemangledName(const std::type_info& type);

template <class T>
std::string TypeName() {
  return DemangledName(typeid(T));
}

}  // namespace Tandrel
