#pragma once
// ParamHost: a component with named parameters beyond its reflected fields (an animator's bool, float,
// int and trigger parameters). The console reaches them as `.params.NAME`.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/Value.h"

namespace sky {

class ParamHost {
  public:
    virtual ~ParamHost() = default;
    virtual bool hasParam(std::string_view name) const = 0;
    virtual Value param(std::string_view name) const = 0;  // none when missing
    // False with `error` when there is no such parameter or the value does not fit it.
    virtual bool setParam(std::string_view name, const Value& v, std::string& error) = 0;
};

}  // namespace sky
