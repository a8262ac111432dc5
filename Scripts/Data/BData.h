#pragma once

#include <memory>
#include <string>

#include "Scripts/Data/IData.h"
#include "engine/core/Engine.h"
#include "engine/storage/DataAsset.h"
#include "toolkit/services/C.h"

namespace com::varnel::data {

// Base of the toolkit's data-asset records; T is the record itself. Instance() loads the
// resource named after T's class on first use (defaults when there is none) and keeps it for
// the rest of the run: one record per engine (the one running on this thread).
template <class T>
class BData : public engine::DataAsset, public IData {
 public:
  static T& Instance() {
    std::shared_ptr<T>& slot = Slot();
    if (!slot) {
      slot = DIvade::C::LoadDataAsset<T>();
      slot->onInstanceCreated();
    }
    return *slot;
  }
  // Drops the shared record; the next Instance() obtains it again (tests, content reloads).
  static void ForgetInstance() { Slot().reset(); }

  // Called once on each newly obtained shared instance.
  virtual void onInstanceCreated() {}
  // The record's folder in the project.
  virtual std::string getResrcPath() const = 0;

 protected:
  BData() = default;

 private:
  struct Shared {
    std::shared_ptr<T> instance;
  };
  static std::shared_ptr<T>& Slot() {
    return engine::Engine::Current().PerEngine<Shared>().instance;
  }
};

}  // namespace com::varnel::data
