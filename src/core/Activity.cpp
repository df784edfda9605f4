#include "core/Activity.h"

#include "core/ActivityManager.h"
#include "core/GameManager.h"
#include "core/MissionReport.h"
#include "core/UIManager.h"
#include "platform/core/GameObject.h"

namespace AS {

void Activity::Awake() {
    // Activities are placed switched on; only the one the manager picks may run.
    gameObject().SetActive(false);
}

void Activity::OnEnable() {
    Init();
    StartCoroutine(startEvent());
}

void Activity::Init() {
    UI = UIManager::Instance();
    if (PlayerInitPosition)
        if (GameManager* gm = GameManager::Instance())
            gm->SetPlayerPosition(PlayerInitPosition.get());
    reportTitle(gameObject().name() + " Activity Start");
}

void Activity::OnActivityInit() {
    StartCoroutine(startEvent());
}

platform::Task Activity::startEvent() {
    co_await platform::WaitForSeconds{OnInitDelayTimer};
    OnInit.Invoke();
}

void Activity::ActivityComplete(float delay) {
    StartCoroutine(completeAfter(delay));
}

platform::Task Activity::completeAfter(float delay) {
    co_await platform::WaitForSeconds{delay};
    ActivityComplete();
}

void Activity::ActivityComplete() {
    if (UIManager* ui = UI.get()) ui->MissionComplete();
    if (GameManager* gm = GameManager::Instance()) gm->Ads();
    reportTitle(gameObject().name() + " Activity Completed");
    // The won level is stored before anything else can happen, such as the player quitting on
    // the mission-complete panel.
    if (ActivityManager* manager = ActivityManager::Instance()) manager->ActivityWon(*this);
    OnComplete.Invoke();
}

void Activity::ActivityFailed() {
    if (UIManager* ui = UI.get()) ui->MissionFailed();
    if (GameManager* gm = GameManager::Instance()) gm->Ads();
    OnFailed.Invoke();
}

} // namespace AS
