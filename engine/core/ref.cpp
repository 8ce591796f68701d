/*
 * Keeps the holder counts behind weak references and the per-thread stack of clone scopes. An
 * object counts as one holder of its cell, so the cell is freed by whichever goes last.
 */
#include "engine/core/ref.h"


namespace engine {

namespace detail {
LifeCell* retain(LifeCell* cell) {
  if (cell) ++cell->holders;
  return cell;
}
void release(LifeCell* cell) {
  if (cell && --cell->holders == 0) delete cell;
}
}  // namespace detail

Object::Object() : cell_(new detail::LifeCell{this, 1}) {}
Object::Object(const Object&) : Object() {}
Object::~Object() {
  endLife();
  detail::release(cell_);
}
void Object::endLife() { cell_->target = nullptr; }

namespace {
thread_local CloneScope* currentScope = nullptr;
}

CloneScope::CloneScope() : outer_(currentScope) { currentScope = this; }
CloneScope::~CloneScope() { currentScope = outer_; }
CloneScope* CloneScope::current() { return currentScope; }

void CloneScope::repoint() {
  // Refs made from here on are ordinary copies again.
  auto refs = std::move(refs_);
  refs_.clear();
  currentScope = outer_;
  for (RefBase* ref : refs) {
    // A destroyed target reads as null, which is no key here, so that Ref stays unchanged.
    auto found = copies_.find(ref->object());
    if (found != copies_.end()) ref->repointTo(found->second);
  }
  currentScope = this;
}

}  // namespace engine
