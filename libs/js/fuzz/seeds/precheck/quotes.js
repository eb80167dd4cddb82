'unclosed ((( 
 /* ((( */ // (((