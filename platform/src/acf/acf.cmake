# The settings catalogue shipped with the platform is compiled into the library from
# data/settings.json, so it is found from any working directory.
set(ACF_CATALOGUE_JSON ${CMAKE_CURRENT_SOURCE_DIR}/data/settings.json)
set(ACF_CATALOGUE_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/acf/acf_default_catalogue.cpp)

add_custom_command(
  OUTPUT ${ACF_CATALOGUE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DINPUT=${ACF_CATALOGUE_JSON} -DOUTPUT=${ACF_CATALOGUE_SOURCE}
          -P ${CMAKE_CURRENT_LIST_DIR}/cmake/acf_embed.cmake
  DEPENDS ${ACF_CATALOGUE_JSON} ${CMAKE_CURRENT_LIST_DIR}/cmake/acf_embed.cmake
  COMMENT "Embedding the default settings catalogue"
  VERBATIM)
target_sources(synth_morva_platform PRIVATE ${ACF_CATALOGUE_SOURCE})
