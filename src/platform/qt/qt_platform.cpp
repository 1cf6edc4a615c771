// Placeholder until the Qt implementation lands.
