#pragma once

// The language of the names that streets, districts and named areas show on the map. Each view
// chooses its own (the map view starts with Russian); the objects keep a name cache per language.
enum class TGisLanguage {
    Ukrainian = 0,
    Russian = 1,
};
