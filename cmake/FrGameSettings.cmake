# Game settings that the program carries in itself: read from the committed settings file
# assets/settings/game_settings.json when the build is configured, and written as constants into
# the generated header <build>/generated/core/GameSettings.h (included as "core/GameSettings.h").
# The values stay out of the sources, and a profile written by one build stays readable by the
# next, because every build bakes in the same committed values. A missing or malformed file
# stops the configuration: a build with other values would lose every player's profile.
set(FR_GAME_SETTINGS_FILE ${CMAKE_SOURCE_DIR}/assets/settings/game_settings.json)
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${FR_GAME_SETTINGS_FILE})

if(NOT EXISTS ${FR_GAME_SETTINGS_FILE})
  message(FATAL_ERROR "Game settings file missing: ${FR_GAME_SETTINGS_FILE}")
endif()
file(READ ${FR_GAME_SETTINGS_FILE} fr_settings_json)

# fr_setting_hex16(<out> <member>): the member of "prefs" that must be 16 hexadecimal digits.
function(fr_setting_hex16 out member)
  string(JSON value ERROR_VARIABLE err GET "${fr_settings_json}" prefs ${member})
  string(LENGTH "${value}" len)
  if(err OR NOT value MATCHES "^[0-9A-Fa-f]+$" OR NOT len EQUAL 16)
    message(FATAL_ERROR "${FR_GAME_SETTINGS_FILE}: prefs.${member} must be 16 hexadecimal digits")
  endif()
  set(${out} ${value} PARENT_SCOPE)
endfunction()

fr_setting_hex16(fr_prefs_key builtInKey)
fr_setting_hex16(fr_prefs_key_name keyName)

# The key as a C++ byte list: "0x44, 0x0C, ...".
set(FR_PREFS_BUILTIN_KEY_BYTES "")
foreach(i RANGE 0 14 2)
  string(SUBSTRING "${fr_prefs_key}" ${i} 2 byte)
  if(FR_PREFS_BUILTIN_KEY_BYTES)
    string(APPEND FR_PREFS_BUILTIN_KEY_BYTES ", ")
  endif()
  string(APPEND FR_PREFS_BUILTIN_KEY_BYTES "0x${byte}")
endforeach()
set(FR_PREFS_KEY_NAME ${fr_prefs_key_name})

# The analytics uploads: an endpoint (empty: nothing is sent) and whole positive numbers.
string(JSON FR_ANALYTICS_ENDPOINT ERROR_VARIABLE err GET "${fr_settings_json}" analytics endpoint)
if(err)
  message(FATAL_ERROR "${FR_GAME_SETTINGS_FILE}: analytics.endpoint is missing")
endif()
if(FR_ANALYTICS_ENDPOINT MATCHES "[\"\\\n]")
  message(FATAL_ERROR "${FR_GAME_SETTINGS_FILE}: analytics.endpoint holds a quote, backslash or line break")
endif()
foreach(member batchSize retryInitialSeconds retryMaxSeconds maxQueuedEvents)
  string(JSON value ERROR_VARIABLE err GET "${fr_settings_json}" analytics ${member})
  if(err OR NOT value MATCHES "^[1-9][0-9]*$")
    message(FATAL_ERROR "${FR_GAME_SETTINGS_FILE}: analytics.${member} must be a whole number above 0")
  endif()
  set(FR_ANALYTICS_${member} ${value})
endforeach()

set(FR_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/GameSettings.h.in ${FR_GENERATED_DIR}/core/GameSettings.h @ONLY)
