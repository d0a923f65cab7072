#pragma once

// Makes the feedback components known to scene files: "Feedback.TapVerdict" and "Feedback.GhostFlicker".
void RegisterFeedbackComponents();
