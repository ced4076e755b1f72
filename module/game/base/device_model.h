// Tests of the device the game runs on, which select lighter content on
// old handheld devices. The desktop host names itself "Windows", so every
// model test is false there and the full content is used.
#pragma once

bool isIPad1();
bool isIPad2();
bool isIPhone2();
bool isIPhone3();
// The devices that get lighter content: iPod4,1, iPad1,1, iPhone3,1 and
// iPhone2,1.
bool isLowEndDevice();
// Tests of the host's operating-system id (store and advertising choices).
bool isDeviceOsId14();
bool isDeviceOsId19();
