#pragma once
#include <string>

#include "MeshData.h"

namespace fr::mapgen {

enum class CarType { Sedan, Hatchback, Wagon, Coupe, Van, Pickup, Bus };

// One vehicle's look: its shape and colours. Dimensions in world units, the car facing +z with
// its wheels on y = 0.
struct CarLook {
  CarType type = CarType::Sedan;
  float length = 4.5f, width = 1.9f;
  float wheelRadius = 0.38f;
  Color body{0.9f, 0.9f, 0.9f};
  Color accent{0.1f, 0.1f, 0.1f};
  bool taxi = false;         // roof sign and chequered band
  bool stripes = false;      // two racing stripes over hood and roof in the accent colour
  bool spoiler = false;
};

struct CarMesh {
  MeshData body;   // everything opaque, wheels included
  MeshData glass;  // windows (drawn see-through on the player's taxi)
  // Where things go on this body (for the template).
  float wheelBase = 2.6f, track = 1.6f, roofY = 1.45f, length = 4.5f, width = 1.9f, height = 1.5f;
  float exhaustZ = -2.25f;
};

CarMesh BuildCar(const CarLook& look);

// The looks of the game's vehicles.
CarLook TaxiLook(int model);  // 1 .. 4, the car table's models
CarLook TrafficLook(int n);   // 1 .. 3 (3 is the bus)
CarLook ParkedLook(int n);    // 1 .. 3

}  // namespace fr::mapgen
