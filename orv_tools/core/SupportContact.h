#pragma once

// Where users are asked to send models that expose internal errors.
inline constexpr const char* supportEmailAddress = "support@orvanta.org";
