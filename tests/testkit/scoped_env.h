#pragma once
// Sets or unsets an environment variable for one scope, putting the old value back.

#include <cstdlib>
#include <optional>
#include <string>

#include "testkit/test_system.h"

namespace dorvan::testkit {

class ScopedEnv {
  public:
    // value nullptr unsets the variable.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setEnvironment(name, value);
    }
    ~ScopedEnv() { setEnvironment(m_name.c_str(), m_old ? m_old->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    std::string m_name;
    std::optional<std::string> m_old;
};

}  // namespace dorvan::testkit
