/*
 * Sends an analytics event on enabling and on destruction, named after the scene active at that
 * moment.
 */
#include "promo/SceneVisitLog.h"

#include "engine/core/World.h"
#include "promo/AnalyticsSender.h"

namespace sky {

void SceneVisitLog::OnEnable() { AnalyticsSender::Send("Enter_" + world().activeScene().name); }

void SceneVisitLog::OnDestroy() { AnalyticsSender::Send("Exit_" + world().activeScene().name); }

SKY_REGISTER_COMPONENT(SceneVisitLog);

}  // namespace sky
