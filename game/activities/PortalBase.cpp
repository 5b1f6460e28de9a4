/*
 * Keeps the two animation flags and raises the end events, but runs no animation: after Open or
 * Close a derived class must call OnPortalOpened or OnPortalClosed when its own has ended.
 */
#include "game/activities/PortalBase.h"

#include "engine/scene/GameObject.h"

namespace game {

void PortalBase::Open() {
    Object().SetActive(true);
    IsStartAnimation = true;
}

void PortalBase::Close() {
    IsEndAnimation = true;
}

void PortalBase::SetOpened() {
    Object().SetActive(true);
    OnPortalOpened();
}

void PortalBase::OnPortalOpened() {
    IsStartAnimation = false;
    PortalOpenedEvent.Invoke();
}

void PortalBase::OnPortalClosed() {
    IsEndAnimation = false;
    Object().SetActive(false);
    PortalClosedEvent.Invoke();
}

}  // namespace game
