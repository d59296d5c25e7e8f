#pragma once

// Makes listings evaluate their conditions with the condition evaluator.
// Called once at program start-up, before any listing runs.
void InstallConditionEngine();
