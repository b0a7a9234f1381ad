// Each kind of round registers its screens (one file per folder of src/rounds/).
#pragma once

#include "runtime/app.h"

namespace rounds {

void registerRequiredRounds(rt::App& app);  // bida1, bida2, bida3
void registerBuzzerRounds(rt::App& app);    // qida1, qida2, qida3
void registerRiskRounds(rt::App& app);      // fexian1, fexian2, fexian3
void registerGroupRound(rt::App& app);      // xzi
void registerSpeedRound(rt::App& app);      // sudati
void registerScenarioRound(rt::App& app);   // qjal
void registerEssayRound(rt::App& app);      // lunshu
void registerExtraRound(rt::App& app);      // jst
void registerAudienceRounds(rt::App& app);  // gzh1, gzh2, gzh3

}  // namespace rounds
